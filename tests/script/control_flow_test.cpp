// "if" ... "end_if", "goto" and "end".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_fixture.h"

namespace velm::testing {
namespace {

// The block adds 1 to r%, the line after the "end_if" adds 10: r% is 11 when the block ran and
// 10 when it was skipped.
struct IfCase {
  // The name becomes the last part of the test's name in googletest, so it must be unique in the
  // suite and made of letters, digits and underscores.
  std::string name;
  std::vector<std::string> setup;
  std::string condition;
  // True also covers the forms on which "if" has no effect: a test it does not take up lets the
  // block run.
  bool blockRuns;
};

// Googletest builds a new fixture for each case, so variables and script lines of one case do not
// reach the next.
class IfForms : public ScriptFixture, public ::testing::WithParamInterface<IfCase> {};

// Both ways through the script end in "let r% inc 10", so a skip that went past the "end_if" and
// missed that line would leave r% at 0, not 10.
TEST_P(IfForms, RunOrSkipTheBlock) {
  const IfCase& c = GetParam();
  std::vector<std::string> lines{"dim r%", "dim x%", "dim y%", "dim s$", "dim t$"};
  lines.insert(lines.end(), c.setup.begin(), c.setup.end());
  lines.push_back(c.condition);
  lines.push_back("let r% inc 1");
  lines.push_back("end_if");
  lines.push_back("let r% inc 10");
  Fill(1, lines);
  Steps(static_cast<int>(lines.size()) + 3);  // the empty line after the script halts it
  EXPECT_EQ(IntVar(1, "r%"), c.blockRuns ? 11 : 10) << c.condition;
  // Whether the block ran or not, the script comes to rest on the index just past its last line,
  // and the spare steps do not move it on.
  EXPECT_EQ(Slot(1).programCounter, static_cast<int16_t>(lines.size()));
}

// A number on the right keeps its fraction, so 2 does not equal 2.5. Between two variables "=" is
// tested when the word after them is "then"; with no word, or with "do", the block runs although 5
// is not 4. "<" and ">" between integer variables need no such word. An operator such as ">=", or
// a left side with neither % nor $, lets the block run. A string literal loses its first and last
// character whatever they are, so xabcx is compared as abc.
INSTANTIATE_TEST_SUITE_P(
    If, IfForms,
    ::testing::Values(
        IfCase{"EqualNumberHolds", {"let x% = 5"}, "if x% = 5", true},
        IfCase{"EqualNumberFails", {"let x% = 4"}, "if x% = 5", false},
        IfCase{"EqualNumberWithThen", {"let x% = 5"}, "if x% = 5 then", true},
        IfCase{"EqualVariableHolds", {"let x% = 5", "let y% = 5"}, "if x% = y% then", true},
        IfCase{"EqualVariableFails", {"let x% = 5", "let y% = 4"}, "if x% = y% then", false},
        IfCase{"EqualVariableNeedsThen", {"let x% = 5", "let y% = 4"}, "if x% = y%", true},
        IfCase{"EqualVariableOtherWord", {"let x% = 5", "let y% = 4"}, "if x% = y% do", true},
        IfCase{"GreaterThanFraction", {"let x% = 3"}, "if x% > 2.5", true},
        IfCase{"EqualExactFraction", {"let x% = 3"}, "if x% = 3.0", true},
        IfCase{"EqualIsNotRounded", {"let x% = 2"}, "if x% = 2.5", false},
        IfCase{"LessThanFraction", {"let x% = 2"}, "if x% < 2.5", true},
        IfCase{"LessThanFails", {"let x% = 3"}, "if x% < 2.5", false},
        IfCase{"GreaterVariableHolds", {"let x% = 3", "let y% = 1"}, "if x% > y%", true},
        IfCase{"GreaterVariableFails", {"let x% = 3", "let y% = 3"}, "if x% > y%", false},
        IfCase{"LessVariableIgnoresThen", {"let x% = 3", "let y% = 1"}, "if y% < x% foo", true},
        IfCase{"NumberTokenIsNoVariable", {"let x% = 3"}, "if x% = y", false},
        IfCase{"OtherOperatorNoEffect", {"let x% = 3"}, "if x% >= 9", true},
        IfCase{"UndeclaredIsZero", {}, "if q% = 0", true},
        IfCase{"UndeclaredIsNotOne", {}, "if q% = 1", false},
        IfCase{"UndeclaredRightIsZero", {"let x% = 0"}, "if x% = q% then", true},
        IfCase{"NeitherKindNoEffect", {"let x% = 4"}, "if x = 5", true},
        IfCase{"StringQuotedHolds", {"let s$ = \"abc\""}, "if s$ = \"abc\"", true},
        IfCase{"StringQuotedFails", {"let s$ = \"abd\""}, "if s$ = \"abc\"", false},
        IfCase{"StringAnyEnclosingCharacters", {"let s$ = \"abc\""}, "if s$ = xabcx", true},
        IfCase{"StringEmptyLiteral", {}, "if s$ = \"\"", true},
        IfCase{"StringEmptyLiteralFails", {"let s$ = \"a\""}, "if s$ = \"\"", false},
        IfCase{"StringCaseSensitive", {"let s$ = \"ABC\""}, "if s$ = \"abc\"", false},
        IfCase{
            "StringVariableHolds", {"let s$ = \"k\"", "let t$ = \"k\""}, "if s$ = t$ then", true},
        IfCase{
            "StringVariableFails", {"let s$ = \"k\"", "let t$ = \"j\""}, "if s$ = t$ then", false},
        IfCase{"StringVariableNeedsThen", {"let s$ = \"k\"", "let t$ = \"j\""}, "if s$ = t$", true},
        IfCase{"StringOtherOperatorNoEffect", {"let s$ = \"k\""}, "if s$ < \"a\"", true},
        IfCase{"StringSingleCharacterNoEffect", {"let s$ = \"zz\""}, "if s$ =", true},
        IfCase{"StringUndeclaredIsElementZero", {"let u$ = \"e\""}, "if w$ = \"f\"", false}),
    [](const ::testing::TestParamInfo<IfCase>& caseInfo) { return caseInfo.param.name; });

// The search for the "end_if" has to count nested "if" lines without testing them. Stopping at the
// first "end_if" would also run "let r% inc 1" and give 11; missing the indented one would let the
// whole block run and give 111.
TEST_F(ScriptFixture, SkippedBlockSkipsNestedBlocks) {
  Fill(1, {"dim x%", "dim r%", "let x% = 4", "if x% = 5", "if x% = 4", "let r% inc 100", "end_if",
           "let r% inc 1", "  end_if", "let r% inc 10"});
  Steps(12);
  EXPECT_EQ(IntVar(1, "r%"), 10);
}

TEST_F(ScriptFixture, FailingIfWithoutEndIfRunsOn) {
  // x% is 0, so both tests fail. The first finds no "end_if" of its own and adds 1, the second
  // skips to the one it owns, and the last line adds 10.
  Fill(1,
       {"dim x%", "dim r%", "if x% = 5", "let r% inc 1", "if x% = 7", "end_if", "let r% inc 10"});
  Steps(9);
  // The outer block has no matching "end_if" (the inner "if" takes it): the lines after it run.
  EXPECT_EQ(IntVar(1, "r%"), 11);
}

// Only the first token of a line is matched, and a comma ends it, so "end_if, comment" closes the
// block. Were it not recognised, the failing "if" would run on and r% would be 11.
TEST_F(ScriptFixture, EndIfIsTheFirstToken) {
  Fill(1, {"dim r%", "if r% = 1", "let r% inc 1", "endif", "end_if, comment", "let r% inc 10"});
  Steps(8);
  EXPECT_EQ(IntVar(1, "r%"), 10);
}

TEST_F(ScriptFixture, EndIfSearchIncludesLineCount) {
  Fill(1, {"dim r%", "if r% = 1", "let r% inc 1"});
  Slot(1).lines.Set(3, "end_if");
  Slot(1).lines.Set(4, "let r% inc 10");
  Steps(4);
  EXPECT_EQ(IntVar(1, "r%"), 10);
  EXPECT_EQ(Slot(1).programCounter, 5);
}

// One index further than in the test before, the "end_if" is out of the search's reach, so the
// failing "if" runs on into the block and r% becomes 1.
TEST_F(ScriptFixture, EndIfSearchStopsAtLineCount) {
  Fill(1, {"dim r%", "if r% = 1", "let r% inc 1"});
  Slot(1).lines.Set(4, "end_if");
  Steps(3);
  EXPECT_EQ(IntVar(1, "r%"), 1);
}

TEST_F(ScriptFixture, SearchesStayInsideTheLineTable) {
  Fill(1, {"dim r%", "if r% = 1", "goto nowhere"});
  Slot(1).lineCount = 32000;  // no script has such a count; the searches must not follow it
  Steps(3);
  EXPECT_EQ(Slot(1).programCounter, 3);
  EXPECT_EQ(RowsShowing("LABEL NOT FOUND"), 1);
}

struct GotoCase {
  std::string name;
  std::vector<std::string> lines;  // the "goto" is the line at index `from`
  int16_t from;
  // Set apart from the number of lines, so that a label can lie at the count or beyond it.
  int16_t lineCount;
  // The label's own index on a hit, as the label line is the next to run; from + 1 on a miss.
  int16_t expected;  // programCounter afterwards
  bool found;
};

class GotoSearch : public ScriptFixture, public ::testing::WithParamInterface<GotoCase> {};

TEST_P(GotoSearch, FindsTheRightLine) {
  const GotoCase& c = GetParam();
  Fill(1, c.lines);
  Slot(1).lineCount = c.lineCount;
  // Starting on the "goto" itself lets a single step show the result, with no other line run
  // before it.
  Slot(1).programCounter = c.from;
  Steps(1);
  EXPECT_EQ(Slot(1).programCounter, c.expected);
  EXPECT_EQ(RowsShowing("LABEL NOT FOUND"), c.found ? 0 : 1);
}

// Lines above the "goto" are searched first, from index 1 down to the line before it, then the
// lines below up to and including lineCount. In the first case L stands at 1, 2 and 4, and 1 wins.
// The label must equal the whole line, so case, a leading blank or a trailing blank makes it a
// miss.
INSTANTIATE_TEST_SUITE_P(
    Goto, GotoSearch,
    ::testing::Values(
        GotoCase{"TopmostAboveWins", {"rem", "L", "L", "goto L", "L"}, 3, 5, 1, true},
        GotoCase{"BelowWhenNoneAbove", {"rem", "x", "goto L", "y", "L", "L"}, 2, 6, 4, true},
        GotoCase{"LineZeroIsNoTarget", {"L", "goto L", "x"}, 1, 3, 2, false},
        GotoCase{"ItselfIsNoTarget", {"rem", "goto"}, 1, 2, 2, false},
        GotoCase{"TrailingBlankNotFound", {"rem", "L ", "goto L"}, 2, 3, 3, false},
        GotoCase{"CaseSensitive", {"rem", "l", "goto L", "x"}, 2, 4, 3, false},
        GotoCase{"WholeLineEquality", {"rem", "L x", " L", "goto L"}, 3, 4, 4, false},
        GotoCase{"LabelAtLineCount", {"rem", "goto L", "x", "L"}, 1, 3, 3, true},
        GotoCase{"LabelPastLineCount", {"rem", "goto L", "x", "L"}, 1, 2, 2, false},
        GotoCase{"LabelInLeftoverLine", {"rem", "goto L", "", "L"}, 1, 3, 3, true}),
    [](const ::testing::TestParamInfo<GotoCase>& caseInfo) { return caseInfo.param.name; });

// Nothing lies below the "goto" within the count, so the label has to come from the search above
// it.
TEST_F(ScriptFixture, GotoFromTheLastIndex) {
  Fill(1, {"rem", "L"});
  Slot(1).lines.Set(60, "goto L");
  Slot(1).lineCount = 60;
  Slot(1).programCounter = 60;
  Steps(1);
  EXPECT_EQ(Slot(1).programCounter, 1);
}

TEST_F(ScriptFixture, GotoLoopRunsTheLabelLineNext) {
  Fill(1, {"dim n%", "again", "let n% inc 1", "goto again"});
  // One step for the "dim", then three a pass: the label line, the "let" and the "goto". The label
  // line costs a step though it does nothing.
  Steps(1 + 3 * 5);
  EXPECT_EQ(IntVar(1, "n%"), 5);
  EXPECT_EQ(Slot(1).programCounter, 1);
}

// Reaching an "end_if" without having passed its "if" is harmless: the block adds 1 and the line
// after it adds 10.
TEST_F(ScriptFixture, GotoIntoABlockSkipsTheTest) {
  Fill(1,
       {"dim r%", "goto inside", "if r% = 1", "inside", "let r% inc 1", "end_if", "let r% inc 10"});
  Steps(8);
  EXPECT_EQ(IntVar(1, "r%"), 11);
}

TEST_F(ScriptFixture, EndResetsTheSlot) {
  Fill(1, {"rem Velm_file", "dim a%", "dim s$", "let a% = 5", "let s$ = \"kept\"", "end",
           "let a% = 6"});
  ScriptSlot& slot = Slot(1);
  // These fields are dirtied by hand, as nothing in the script sets them; otherwise their zeros at
  // the end would prove nothing. Element 0 of the integers belongs to no declared name and must be
  // cleared too.
  slot.sleepStart = 3.5f;
  slot.inputActive = 1;
  slot.intValues[0] = 9;
  Steps(6);
  EXPECT_EQ(slot.lineCount, 0);
  EXPECT_EQ(slot.programCounter, 0);
  EXPECT_EQ(slot.intCount, 0);
  EXPECT_EQ(slot.strCount, 0);
  EXPECT_EQ(slot.sleepStart, 0.0f);
  EXPECT_EQ(slot.inputActive, 0);
  for (int i = 0; i < kVariables; ++i) {
    EXPECT_EQ(slot.intValues[static_cast<size_t>(i)], 0) << i;
    EXPECT_EQ(slot.intNames[static_cast<size_t>(i)], "") << i;
  }
  // String names and values stay behind, out of reach.
  EXPECT_EQ(slot.strNames[1], "s$");
  EXPECT_EQ(slot.strValues[1], "kept");
  EXPECT_EQ(slot.lines[6], "let a% = 6");  // lines are never cleared
  EXPECT_EQ(shell_.ScriptCount, 0);
  EXPECT_EQ(shell_.CurrentSlot, 0);
  // The shell counts as idle from the moment the last script ended. The check against zero below
  // rules out a field that was left unset while the timer itself was still near zero.
  EXPECT_NEAR(shell_.idleStart, pc_.clock.TimerSeconds(), 0.1);
  EXPECT_GT(shell_.idleStart, 0.0f);
}

// Loading a slot makes it current, so slot 3 runs first and the others wait. Each "end" hands over
// to the slot below, which resumes at its own programCounter.
TEST_F(ScriptFixture, EndMakesTheSlotBelowCurrent) {
  Fill(1, {"rem one", "dim n%", "let n% inc 1", "let n% inc 1"});
  Steps(2);  // slot 1 waits at line 2
  Fill(2, {"rem two", "rem", "end"});
  Fill(3, {"rem three", "end"});
  ASSERT_EQ(shell_.ScriptCount, 3);
  Steps(2);  // slot 3 ends
  EXPECT_EQ(shell_.CurrentSlot, 2);
  EXPECT_EQ(shell_.ScriptCount, 2);
  EXPECT_EQ(Slot(3).lineCount, 0);
  Steps(3);  // slot 2 ends
  EXPECT_EQ(shell_.CurrentSlot, 1);
  EXPECT_EQ(Slot(1).programCounter, 2);
  Steps(2);  // slot 1 goes on where it waited
  EXPECT_EQ(IntVar(1, "n%"), 2);
}

// Slot 2 below the ending script is free (its script was closed earlier): the nearest loaded
// slot below runs, where nothing ran; here slot 1, a script without a window.
TEST_F(ScriptFixture, EndAboveAFreeSlotRunsTheNearestLoadedSlotBelow) {
  Fill(1, {"rem one", "dim n%", "let n% inc 1"});
  Steps(2);
  Fill(2, {"rem two"});
  // A count of 0 is what marks a slot as free; its line "rem two" is still in the table and must
  // not be run.
  Slot(2).lineCount = 0;
  Fill(3, {"rem three", "end"});
  Steps(2);
  EXPECT_EQ(shell_.CurrentSlot, 1);
  Steps(1);
  EXPECT_EQ(IntVar(1, "n%"), 1) << "slot 1 goes on where it waited";
}

TEST_F(ScriptFixture, EndOfSlotOneLeavesNoScriptRunning) {
  Fill(1, {"end"});
  Steps(1);
  EXPECT_EQ(shell_.CurrentSlot, 0);
  // The work counter is read after the "end", so five further steps that leave it unchanged show
  // that no statement ran.
  const uint64_t work = pc_.work;
  Steps(5);
  EXPECT_EQ(pc_.work, work);
}

TEST_F(ScriptFixture, EndNeverTakesTheCountBelowZero) {
  Fill(2, {"end"});
  shell_.ScriptCount = 0;
  Steps(1);
  EXPECT_EQ(shell_.ScriptCount, 0);
  // With no loaded slot below, the slot directly below becomes current even though it is empty.
  EXPECT_EQ(shell_.CurrentSlot, 1);
}

TEST_F(ScriptFixture, EndedSlotBelowIsNotRunAgain) {
  // Slot 1 ended earlier; its old lines must not come back to life when slot 2 ends.
  Fill(1, {"dim n%", "let n% inc 1", "end"});
  Steps(3);
  ASSERT_EQ(Slot(1).lineCount, 0);
  Fill(2, {"end"});
  Steps(1);
  EXPECT_EQ(shell_.CurrentSlot, 1);
  const int16_t count = shell_.ScriptCount;
  // Five steps would be enough to run the three old lines again, and their "end" would set
  // CurrentSlot to 0. A current slot with a lineCount of 0 stays put instead.
  Steps(5);
  EXPECT_EQ(Slot(1).programCounter, 0);
  EXPECT_EQ(shell_.ScriptCount, count);
  EXPECT_EQ(shell_.CurrentSlot, 1);
}

}  // namespace
}  // namespace velm::testing
