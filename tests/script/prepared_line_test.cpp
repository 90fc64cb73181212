// Lines prepared at load time against the same lines read afresh: tokens, numbers and keyword
// agree, a whole script runs to the same state either way, and a line that changes in the slot
// (or a later load into it) is run as its new text.

#include "script/prepared_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/state_dump.h"
#include "script/keyword_table.h"
#include "script/launcher.h"
#include "script/number_text.h"
#include "script/script_fixture.h"
#include "script/tokens.h"
#include "support/case_name.h"

namespace velm::testing {
namespace {

// Every reading a statement takes from a prepared line equals the plain reading of the text.
void ExpectSameReadings(const std::string& line) {
  const PreparedLine prepared(line);
  EXPECT_EQ(prepared.Text(), line);
  EXPECT_EQ(prepared.Handler(), FindStatementHandler(TokenView(line, 1))) << line;
  for (int n = -1; n <= LineTokens::kKept + 4; ++n) {
    const std::string_view token = TokenView(line, n);
    ASSERT_EQ(prepared.Token(n), token) << "line \"" << line << "\" n " << n;
    const double number = NumberOfText(token);
    const double kept = prepared.Number(n);
    // Bit for bit: infinities and signed zeros included.
    ASSERT_EQ(std::memcmp(&number, &kept, sizeof number), 0) << "line \"" << line << "\" n " << n;
    ASSERT_EQ(prepared.Rounded(n), RoundToInt16(number)) << "line \"" << line << "\" n " << n;
    ASSERT_EQ(prepared.NameKey(n), NameKeyOf(token)) << "line \"" << line << "\" n " << n;
  }
}

class PreparedLineReadings : public ::testing::TestWithParam<std::string> {};

TEST_P(PreparedLineReadings, EqualThoseOfTheText) {
  ExpectSameReadings(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PreparedLineReadings,
    ::testing::Values("", "   ", ",,,", "top", "let i% inc 1", "let n% = i% + 3", "  let x%=2.5",
                      "if i% > 1000", "if n% = 5 then", "let s$ = \"a, b\"", "circle 100,100, 50",
                      "let a% = &HFFFF + &17", "let a% = 1e3 - -2.5e-1", "let a% = 1e999 + 1e-999",
                      "let a% = 12abc + .5", "let a% = 32767.5 + -32768.5", "print", "Let a% = 1",
                      "tab\there x", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15.5 16",
                      "let a% = 3 , , 4.5 5 6 7 8 9 10 11 12 13.5 14"),
    [](const auto& testCase) { return CaseName(testCase.param); });

TEST(PreparedLine, AgreesWithTheTextOnRandomLines) {
  std::mt19937 generator(11);
  const std::vector<std::string> words{"let", "if",  "a%",  "=",   "+",     "1.5", "&H1F", "-",
                                       "2e3", "inc", "\"",  "x$",  "goto",  "end", "rem",  "7",
                                       "0.5", "-.5", "&O7", "abc", "12abc", "1d2", "&",    "."};
  const std::vector<std::string> separators{" ", ",", "  ", ", ", ",,", "\t"};
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    const int count = static_cast<int>(generator() % 18);
    for (int i = 0; i < count; ++i) {
      line += separators[generator() % separators.size()];
      line += words[generator() % words.size()];
    }
    ExpectSameReadings(line);
  }
}

TEST(PreparedLine, ACopyReadsItsOwnText) {
  auto original = std::make_unique<PreparedLine>("let n% = i% + 3");
  const PreparedLine copy(*original);
  PreparedLine assigned;
  assigned = *original;
  original.reset();  // the copies' tokens must not point into it
  for (const PreparedLine* line : {&copy, static_cast<const PreparedLine*>(&assigned)}) {
    EXPECT_EQ(line->Token(1), "let");
    EXPECT_EQ(line->Token(6), "3");
    EXPECT_EQ(line->Number(6), 3.0);
    EXPECT_GE(line->Token(4).data(), line->Text().data());
    EXPECT_LT(line->Token(4).data(), line->Text().data() + line->Text().size());
  }
}

// A shell of its own on the fixture's drive, for running one script two ways.
struct SecondShell {
  explicit SecondShell(const std::filesystem::path& folder) { pc.dos.MapDrive('C', folder); }
  Pc pc;
  Shell shell{pc};
};

// Where two dumps first differ, with some text around it.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t from = at < 60 ? 0 : at - 60;
  return "at " + std::to_string(at) + ": ..." + a.substr(from, 120) + "\n vs ..." +
         b.substr(from, 120);
}

class PreparedRuns : public ScriptFixture {
 protected:
  // Runs `lines` from a file in two fresh shells: one as the launcher prepared it, one where
  // the line table is made anew just before every statement, so each line is prepared afresh
  // and every jump is searched anew. Both must end in the same tables and on the same text screen.
  // `edit`, when given, changes both shells' slot 1 in the same way before step `editStep`.
  void ExpectSameRun(const std::vector<std::string>& lines, int steps,
                     const std::function<void(Shell&)>& edit = {}, int editStep = 0) {
    const std::string path = WriteScript("RUN.BAS", lines);
    SecondShell loaded(folder_);
    SecondShell fresh(folder_);
    LaunchFile(loaded.shell, path);
    LaunchFile(fresh.shell, path);
    for (int i = 0; i < steps; ++i) {
      if (edit && i == editStep) {
        edit(loaded.shell);
        edit(fresh.shell);
      }
      StepScript(loaded.shell);
      const int s = fresh.shell.CurrentSlot;
      if (s >= 1 && s < kScriptSlots) {
        ScriptSlot& slot = fresh.shell.scripts[static_cast<size_t>(s)];
        // A new table of the same texts: every line prepared anew, no jump remembered.
        ScriptLines<kScriptLines> rebuilt;
        for (size_t k = 0; k < rebuilt.size(); ++k) rebuilt.Set(k, slot.lines[k]);
        slot.lines = rebuilt;
      }
      StepScript(fresh.shell);
    }
    const std::string a = StateJson(loaded.shell, loaded.pc);
    const std::string b = StateJson(fresh.shell, fresh.pc);
    EXPECT_TRUE(a == b) << FirstDifference(a, b);
    for (int row = 1; row <= loaded.pc.vga.TextRows(); ++row) {
      EXPECT_EQ(loaded.pc.vga.TextRow(row), fresh.pc.vga.TextRow(row)) << "row " << row;
    }
  }
};

TEST_F(PreparedRuns, ScriptsEndAsWhenEveryLineIsReadAfresh) {
  const std::vector<std::vector<std::string>> scripts{
      {"rem Velm_file", "dim i%", "dim n%", "dim s$", "top", "let i% inc 1", "let n% = i% + 3",
       "if i% > 20", "let i% = 0", "end_if", "if n% = 5 then", "let s$ = \"five\"", "end_if",
       "let n% = n% - i%", "goto top"},
      // Rounding, wrapping and the forms that read numbers.
      {"rem Velm_file", "dim a%", "dim b%", "let a% = 2.5", "let b% = a% + 1.5", "let a% = 32767",
       "let b% = 1", "let a% = a% + b%", "let b% = &HFFFF - 0.5", "let b% inc 2.5",
       "let b% dec -7.5", "let a% = 12abc", "let a% = 1e9", "end"},
      // Messages every pass, a label searched above and below, strings and lengths.
      {"rem Velm_file", "dim s$", "let s$ = \"a, b\"", "dim l%", "let l% = len s$", "goto down",
       "up", "let z% = 1", "down", "if s$ = \"a, b\"", "goto up", "end_if", "goto nowhere"},
      // Random numbers, seeded alike by both loads.
      {"rem Velm_file", "dim r%", "again", "let r% = rnd 10", "if r% < 11", "goto again", "end_if"},
  };
  for (const std::vector<std::string>& script : scripts) {
    SCOPED_TRACE(script[1] + " " + script[3]);
    ExpectSameRun(script, 200);
  }
}

struct MidRunEdit {
  std::string name;
  std::function<void(Shell&)> edit;
};

class EditedWhileRunning : public PreparedRuns, public ::testing::WithParamInterface<MidRunEdit> {};

// The failing "if" and the "goto" have each jumped several times when the edit comes; from then
// on they must jump as a fresh search of the edited table says.
TEST_P(EditedWhileRunning, JumpsFollowTheEditedLines) {
  // Each way through the loop adds its own amount to b%, so a jump to a stale target shows.
  const std::vector<std::string> script{
      "rem Velm_file", "dim a%",       "dim b%",         "top",    "let a% inc 1", "if a% > 100",
      "let b% inc 1",  "rem marker",   "let b% inc 100", "end_if", "let b% inc 3", "goto top",
      "bottom",        "let b% inc 7", "goto top"};
  ExpectSameRun(script, 300, GetParam().edit, 60);
}

ScriptSlot& SlotOne(Shell& shell) {
  return shell.scripts[1];
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditedWhileRunning,
    ::testing::Values(
        MidRunEdit{"EndIfMovesUp", [](Shell& s) { SlotOne(s).lines.Set(7, "end_if"); }},
        MidRunEdit{"EndIfGoes", [](Shell& s) { SlotOne(s).lines.Set(9, "rem no end"); }},
        MidRunEdit{"NestedIfInside", [](Shell& s) { SlotOne(s).lines.Set(7, "if b% > 0"); }},
        MidRunEdit{"GotoTargetRenamed", [](Shell& s) { SlotOne(s).lines.Set(3, "t0p"); }},
        MidRunEdit{"LabelMovesBelow",
                   [](Shell& s) {
                     SlotOne(s).lines.Set(3, "rem");
                     SlotOne(s).lines.Set(12, "top");
                   }},
        MidRunEdit{"GotoElsewhere", [](Shell& s) { SlotOne(s).lines.Set(11, "goto bottom"); }},
        // Only the count changes: the end_if is no longer within the loaded lines.
        MidRunEdit{"FewerLinesLoaded", [](Shell& s) { SlotOne(s).lineCount = 8; }},
        MidRunEdit{"MoreLinesLoaded",
                   [](Shell& s) {
                     SlotOne(s).lines.Set(16, "end_if");
                     SlotOne(s).lines.Set(9, "rem");
                     SlotOne(s).lineCount = 16;
                   }}),
    [](const ::testing::TestParamInfo<MidRunEdit>& caseInfo) { return caseInfo.param.name; });

struct Rewrite {
  std::string name;
  std::string loaded;    // line 2 as the file has it
  std::string written;   // what is put into the slot after the load
  int16_t expected = 0;  // a% after the line ran
};

class RewrittenLine : public ScriptFixture, public ::testing::WithParamInterface<Rewrite> {};

TEST_P(RewrittenLine, RunsAsItsNewText) {
  const Rewrite& c = GetParam();
  LaunchFile(shell_, WriteScript("A.BAS", {"rem Velm_file", "dim a%", c.loaded}));
  Slot(1).lines.Set(2, c.written);
  Steps(3);
  EXPECT_EQ(IntVar(1, "a%"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, RewrittenLine,
    ::testing::Values(Rewrite{"SameLengthSameBuffer", "let a% = 1", "let a% = 2", 2},
                      Rewrite{"Longer", "let a% = 1", "let a% = 1 + 1", 2},
                      Rewrite{"OtherForm", "let a% = 1", "let a% inc 7", 7},
                      // Same length, another form of the same statement.
                      Rewrite{"IncrementBecomesDecrement", "let a% inc 1", "let a% dec 1", -1},
                      Rewrite{"SumBecomesDifference", "let a% = 5 + 2", "let a% = 5 - 2", 3},
                      Rewrite{"ValueBecomesSum", "let a% = 9 x 2", "let a% = 9 + 2", 11},
                      Rewrite{"NoStatement", "let a% = 1", "rem", 0},
                      Rewrite{"CommentBecomesStatement", "rem", "let a% = 3.5", 4},
                      // The number saturates before the operand is taken away.
                      Rewrite{"Saturated", "let a% = 1", "let a% = 1234567890123456789 - 1",
                              32766}),
    [](const ::testing::TestParamInfo<Rewrite>& caseInfo) { return caseInfo.param.name; });

struct BlockRewrite {
  std::string name;
  int line = 0;          // of the block below
  std::string written;   // put into the slot after the load, in place of that line
  int16_t expected = 0;  // a% after the block ran
};

class RewrittenBlock : public ScriptFixture, public ::testing::WithParamInterface<BlockRewrite> {};

// As loaded, the condition fails and the block is skipped (a% stays 0). A line written into the
// slot afterwards changes the condition or which "end_if" closes the block.
TEST_P(RewrittenBlock, RunsAsItsNewText) {
  const BlockRewrite& c = GetParam();
  LaunchFile(shell_, WriteScript("B.BAS", {"rem Velm_file", "dim a%", "if a% > 0", "let a% inc 1",
                                           "rem xy", "let a% inc 10", "end_if"}));
  Steps(1);  // the reader has now run a prepared line of this load
  Slot(1).lines.Set(static_cast<size_t>(c.line), c.written);
  Steps(7);
  EXPECT_EQ(IntVar(1, "a%"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Edits, RewrittenBlock,
                         ::testing::Values(BlockRewrite{"AsLoaded", 4, "rem xy", 0},
                                           BlockRewrite{"ConditionHolds", 2, "if a% < 1", 11},
                                           BlockRewrite{"StringCondition", 2, "if a$ = \"\"", 11},
                                           BlockRewrite{"EarlierEndIf", 4, "end_if", 10},
                                           BlockRewrite{"NestedIfLeavesNoEndIf", 4, "if bb%", 11}),
                         [](const ::testing::TestParamInfo<BlockRewrite>& caseInfo) {
                           return caseInfo.param.name;
                         });

TEST_F(ScriptFixture, ALaterLoadIntoTheSlotReplacesItsLines) {
  // Same lengths line for line, so only the preparation could tell them apart.
  LaunchFile(shell_, WriteScript("A.BAS", {"rem Velm_file a", "dim a%", "let a% = 1", "end"}));
  Steps(4);
  ASSERT_EQ(Slot(1).lineCount, 0);
  LaunchFile(shell_, WriteScript("B.BAS", {"rem Velm_file b", "dim a%", "let a% = 2", "end"}));
  Steps(3);
  EXPECT_EQ(IntVar(1, "a%"), 2);
}

TEST_F(ScriptFixture, ALaterLoadReplacesTheFormsOfLetAndIf) {
  // Line for line of the same length: an increment and a failing test, then a decrement and a
  // test that holds.
  LaunchFile(shell_, WriteScript("A.BAS", {"rem Velm_file", "dim a%", "let a% inc 5", "if a% > 9",
                                           "let a% inc 1", "end_if", "end"}));
  Steps(7);
  ASSERT_EQ(Slot(1).lineCount, 0);
  LaunchFile(shell_, WriteScript("B.BAS", {"rem Velm_file", "dim a%", "let a% dec 5", "if a% < 9",
                                           "let a% inc 1", "end_if"}));
  Steps(6);
  EXPECT_EQ(IntVar(1, "a%"), -4);
}

}  // namespace
}  // namespace velm::testing
