// The statement cycle: which line runs, how the program counter moves, the keyword table.

#include "script/statement_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "script/control_flow.h"
#include "script/keyword_table.h"
#include "script/script_fixture.h"
#include "script/variables.h"
#include "support/case_name.h"

namespace velm::testing {
namespace {

// The set alone would hide a keyword listed twice, so the result of each insert is checked too.
// The final comparison then finds both missing and additional keywords.
TEST(KeywordTable, HoldsExactlyTheKeywordsOfTheLanguage) {
  const std::set<std::string> expected{
      "'",        "rem",      "dim",        "let",        "if",     "goto",    "end",
      "do",       "loop",     "gosub",      "return",     "for",    "next",    "circle",
      "point",    "pset",     "line",       "wait",       "cls",    "print",   "inkey$",
      "input",    "beep",     "play",       "play.nokia", "sound",  "shell",   "sleep",
      "newwin",   "screen",   "system",     "paint",      "locate", "playwav", "currdrive",
      "currpath", "copyfile", "driveready", "numdrives",  "dir"};
  std::set<std::string> listed;
  for (const KeywordEntry& entry : KeywordTable()) {
    EXPECT_TRUE(listed.insert(std::string(entry.keyword)).second) << entry.keyword;
    EXPECT_NE(entry.handler, nullptr) << entry.keyword;
    // The lookup must lead to the same handler as the entry itself; an entry it cannot reach fails
    // here.
    EXPECT_EQ(FindStatementHandler(entry.keyword), entry.handler) << entry.keyword;
  }
  EXPECT_EQ(listed, expected);
}

// The lookup takes the exact word. "REM" and "Let" differ in case, "let " has a trailing blank,
// "pla" is only a beginning of "play", and "dirs" goes one letter beyond "dir".
TEST(KeywordTable, OtherWordsAreNoKeywords) {
  for (const char* word : {"then", "end_if", "", "REM", "Let", "let ", "endif", "play.", "pla",
                           "dirs", "'x", "zzz", "a"}) {
    EXPECT_EQ(FindStatementHandler(word), nullptr) << word;
  }
}

// The browser runs the handlers marked Never on a path that cannot give the page a turn: only
// handlers that compute may carry the mark.
TEST(KeywordTable, OnlyComputingStatementsNeverPoll) {
  const std::set<StatementHandler> computing{NoEffectStatement, DimStatement, LetStatement,
                                             IfStatement, GotoStatement};
  int marked = 0;
  for (const KeywordEntry& entry : KeywordTable()) {
    if (entry.polls != Polls::Never) continue;
    ++marked;
    EXPECT_TRUE(computing.contains(entry.handler)) << entry.keyword;
  }
  // Without this lower bound the loop would also pass if no entry were marked.
  EXPECT_GE(marked, 6);  // at least the comments, dim, let, if and goto
}

// RunNeverPollingStatement runs what never polls and leaves every other statement untouched.
TEST_F(ScriptFixture, NeverPollingPathLeavesWaitingStatementsAlone) {
  // Lines count from 0, so after "dim" and "let" the counter stands at 2, on "sleep 1".
  Fill(1,
       {"dim x%", "let x% = 7", "sleep 1", "let x% inc 1", "unknown word", "if x% > 3", "end_if"});
  EXPECT_TRUE(RunNeverPollingStatement(shell_));
  EXPECT_TRUE(RunNeverPollingStatement(shell_));
  EXPECT_EQ(Slot(1).programCounter, 2);
  EXPECT_EQ(Slot(1).intValues[1], 7);
  // Taken after two statements, so that a refused statement can be shown to add no work.
  const uint64_t work = pc_.work;
  EXPECT_FALSE(RunNeverPollingStatement(shell_));  // "sleep" may wait
  EXPECT_EQ(Slot(1).programCounter, 2);
  EXPECT_EQ(pc_.work, work);
  // Steps over "sleep 1" by hand. The next three calls raise x% from 7 to 8, pass the unknown word
  // and evaluate 8 > 3, each adding one unit of work.
  Slot(1).programCounter = 3;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(RunNeverPollingStatement(shell_));
  EXPECT_EQ(Slot(1).programCounter, 6);
  EXPECT_EQ(Slot(1).intValues[1], 8);
  EXPECT_EQ(pc_.work, work + 3);
}

TEST_F(ScriptFixture, EmptyLineHaltsTheScript) {
  Fill(1, {"rem", "", "dim x%"});
  Steps(1);
  const uint64_t work = pc_.work;
  Steps(10);
  EXPECT_EQ(Slot(1).programCounter, 1);
  EXPECT_EQ(Slot(1).intCount, 0);
  EXPECT_EQ(pc_.work, work);  // a halted script is no work: the front end may idle
}

// Unlike an empty line, a line of blanks or a lone comma is passed over and lets the script go on.
TEST_F(ScriptFixture, BlankLineIsNoStatementButNotEmpty) {
  Fill(1, {"   ", ",", "dim x%"});
  Steps(3);
  EXPECT_EQ(Slot(1).programCounter, 3);
  EXPECT_EQ(Slot(1).intCount, 1);
}

class WithoutEffect : public ScriptFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(WithoutEffect, OnlyMovesOn) {
  // The tested line stands between two assignments. Only if it leaves x% alone and the last line
  // still runs does 3 + 1 give 4; the counter and intCount rule out a jump or a new variable.
  Fill(1, {"dim x%", "let x% = 3", GetParam(), "let x% inc 1"});
  Steps(4);
  EXPECT_EQ(IntVar(1, "x%"), 4) << GetParam();
  EXPECT_EQ(Slot(1).programCounter, 4) << GetParam();
  EXPECT_EQ(Slot(1).intCount, 1);
  EXPECT_EQ(shell_.CurrentSlot, 1);
}

// Besides comments, unknown words and keywords without effect, the list has near misses of "let":
// capitals, a leading tab, and a missing keyword in "x% = 9".
INSTANTIATE_TEST_SUITE_P(
    Lines, WithoutEffect,
    ::testing::Values("rem let x% = 9", "' goto x", "'let x% = 9", "hello world", "then", "end_if",
                      "do", "loop 3", "gosub x", "return", "for i% = 1 to 3", "next i%",
                      "paint 1 2 3", "locate 1 1", "playwav x.wav", "currdrive", "currpath",
                      "copyfile a b", "driveready a", "numdrives", "dir *.*", "x% = 9",
                      "LET x% = 9", "\tlet x% = 9"),
    [](const auto& testCase) { return ::velm::testing::CaseName(testCase.param); });

TEST_F(ScriptFixture, CounterPastTheTableHalts) {
  Fill(1, {"rem"});
  // Every line is filled, so that no empty line can halt the script before the counter leaves the
  // table.
  for (int i = 0; i < kScriptLines; ++i) Slot(1).lines.Set(static_cast<size_t>(i), "rem");
  Slot(1).lineCount = 60;
  Steps(61);
  EXPECT_EQ(Slot(1).programCounter, 61);  // ran line 60, then stands past the table
  const uint64_t work = pc_.work;
  Steps(5);
  EXPECT_EQ(Slot(1).programCounter, 61);
  EXPECT_EQ(pc_.work, work);
}

TEST_F(ScriptFixture, CountersOutsideTheTableExecuteNothing) {
  Fill(1, {"rem"});
  // 61 is the first counter past the table and -1 the last one before it; the others are the ends
  // of the int16_t range.
  for (const int16_t counter : {int16_t{-1}, int16_t{-32768}, int16_t{61}, int16_t{32767}}) {
    Slot(1).programCounter = counter;
    const uint64_t work = pc_.work;
    Steps(2);
    EXPECT_EQ(Slot(1).programCounter, counter);
    EXPECT_EQ(pc_.work, work);
  }
}

TEST_F(ScriptFixture, SlotNumbersOutsideTheTableExecuteNothing) {
  Fill(1, {"dim x%"});
  // Slot 0 can be addressed, yet as the current slot it runs nothing. 6 is the first number past
  // the table.
  for (const int16_t current :
       {int16_t{0}, int16_t{-1}, int16_t{6}, int16_t{-32768}, int16_t{32767}}) {
    shell_.CurrentSlot = current;
    Steps(3);
    EXPECT_EQ(shell_.CurrentSlot, current);
  }
  EXPECT_EQ(Slot(1).programCounter, 0);
  EXPECT_EQ(Slot(0).programCounter, 0);
}

TEST_F(ScriptFixture, FreeSlotRunsNothing) {
  Fill(1, {"dim x%"});
  Slot(1).lineCount = 0;
  Steps(3);
  EXPECT_EQ(Slot(1).programCounter, 0);
  EXPECT_EQ(Slot(1).intCount, 0);
}

TEST_F(ScriptFixture, ScriptsInterleaveOneStatementPerPass) {
  Fill(1, {"dim a%", "let a% inc 1", "let a% inc 1", "let a% inc 1"});
  Fill(2, {"dim b%", "let b% inc 5", "let b% inc 5", "let b% inc 5"});
  // Six passes give each slot three statements, its "dim" and two additions: a% becomes 2 and b%
  // becomes 10, and the fourth line of both is still to come.
  for (int pass = 0; pass < 6; ++pass) {
    shell_.CurrentSlot = static_cast<int16_t>(pass % 2 == 0 ? 1 : 2);
    StepScript(shell_);
  }
  EXPECT_EQ(Slot(1).programCounter, 3);
  EXPECT_EQ(Slot(2).programCounter, 3);
  EXPECT_EQ(IntVar(1, "a%"), 2);
  EXPECT_EQ(IntVar(2, "b%"), 10);
  // Each slot has its own variables.
  EXPECT_EQ(IntegerNamed(1, "b%"), 0);
  EXPECT_EQ(IntegerNamed(2, "a%"), 0);
}

// A comment, an unknown word and a line of blanks change nothing, but each counts one unit; only a
// halted script adds none.
TEST_F(ScriptFixture, EveryStatementCountsAsWork) {
  Fill(1, {"rem", "zzz", "   "});
  const uint64_t work = pc_.work;
  Steps(3);
  EXPECT_EQ(pc_.work, work + 3);
}

}  // namespace
}  // namespace velm::testing
