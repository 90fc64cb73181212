// A few hundred thousand generated lines through StepScript: whatever a line holds, the tables
// stay in range. The words come from the statements of this engine's core (variables and control
// flow) and from no-effect keywords, so the run never starts programs or ends the shell.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "script/script_fixture.h"

namespace velm::testing {
namespace {

constexpr std::array kKeywords{"dim",  "let",  "if",     "goto", "end",   "rem", "'",    "do",
                               "loop", "then", "end_if", "next", "hello", "Let", "dim%", "let$"};
constexpr std::array kWords{
    "a%",     "b%",   "c%",    "x$",     "y$",  "z$",        "a",     "%",      "$",   "L1",
    "L2",     "=",    "=",     "+",      "-",   ">",         "<",     "inc",    "dec", "rnd",
    "len",    "chr$", "then",  "1",      "2.5", "-3",        "&H1F",  "&17",    "1e3", "99999",
    "-1e9",   "0",    "32767", "-32768", "\"",  "\"ab, c\"", "xabcx", "end_if", "if",  "12abc",
    "&HFFFF", "v1%",  "v2%",   "v3%",    "v4%", "v5%",       "v6%",   "v7%",    "v8%", "v9%"};
constexpr std::array kSeparators{" ", " ", " ", ",", "  ", ", ", ",,"};

class RandomLines : public ScriptFixture {
 protected:
  std::string RandomLine() {
    const unsigned shape = generator_() % 20;
    if (shape == 0) return "";
    if (shape == 1) return "   ";
    if (shape == 2) return Pick(kWords);  // a label line
    std::string line;
    if (generator_() % 8 == 0) line += " ";
    line += Pick(kKeywords);
    const unsigned words = generator_() % 8;
    for (unsigned i = 0; i < words; ++i) {
      line += Pick(kSeparators);
      line += Pick(kWords);
    }
    if (generator_() % 10 == 0) line += " ";
    return line;
  }

  void Load(int s) {
    std::vector<std::string> lines;
    for (int i = 0; i < kScriptLines; ++i) lines.push_back(RandomLine());
    lines[0] = "rem Velm_file";
    Fill(s, lines);
    Slot(s).lines.Set(60, RandomLine());
    Slot(s).lineCount = static_cast<int16_t>(1 + generator_() % 60);
  }

  template <typename Table>
  const char* Pick(const Table& table) {
    return table[generator_() % table.size()];
  }

  void CheckInvariants(int step) {
    ASSERT_GE(shell_.CurrentSlot, 0) << step;
    ASSERT_LT(shell_.CurrentSlot, kScriptSlots) << step;
    ASSERT_GE(shell_.ScriptCount, 0) << step;
    ASSERT_LE(shell_.ScriptCount, 5) << step;
    for (int s = 0; s < kScriptSlots; ++s) {
      const ScriptSlot& slot = Slot(s);
      ASSERT_GE(slot.intCount, 0) << step;
      ASSERT_LE(slot.intCount, 15) << step;
      ASSERT_GE(slot.strCount, 0) << step;
      ASSERT_LE(slot.strCount, 15) << step;
      ASSERT_GE(slot.programCounter, 0) << step;
      ASSERT_LE(slot.programCounter, 61) << step;  // 61: ran index 60, halted past the table
      ASSERT_GE(slot.lineCount, 0) << step;
      ASSERT_LE(slot.lineCount, 60) << step;
      ASSERT_EQ(slot.intValues[0], 0) << step;  // the unnamed integer is never stored into
      ASSERT_EQ(slot.intNames[0], "") << step;
    }
  }

  std::mt19937 generator_{20240607};
};

TEST_F(RandomLines, KeepEveryTableInRange) {
  constexpr int kSteps = 300000;
  for (int s = 1; s <= 3; ++s) Load(s);
  for (int step = 0; step < kSteps; ++step) {
    if (generator_() % 4 == 0) shell_.CurrentSlot = static_cast<int16_t>(1 + generator_() % 3);
    const int s = shell_.CurrentSlot;
    // Reload slots that ended or got stuck, so that the run keeps executing new lines.
    if (s >= 1 && Slot(s).lineCount == 0) {
      Load(s);
    } else if (s >= 1 && generator_() % 300 == 0) {
      shell_.ScriptCount = static_cast<int16_t>(shell_.ScriptCount - 1);
      Load(s);
    }
    StepScript(shell_);
    CheckInvariants(step);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace velm::testing
