// "shell", "newwin", "screen", "sleep" and "system".

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/program_end.h"
#include "script/commands_fixture.h"
#include "shell/directory_path.h"
#include "windows/screen_save.h"

namespace velm::testing {
namespace {

namespace fs = std::filesystem;

// Runs statements that reach beyond the script itself and checks the machine around it: the
// interpreter's transcript, the screen, the window table, the current directory and the end of the
// program. The statements work on the fixture's temporary drive C:, and the interpreter's output
// is collected in a string attached to the PC. Sleep is stepped by hand with the virtual clock
// moved in between, because it keeps its line current across steps, and system ends in a thrown
// ProgramEnd, which the tests catch.
class SystemTest : public CommandsFixture {
 protected:
  SystemTest() {
    fs::create_directories(folder_ / "tmp");
    pc_.transcript = &transcript_;
  }
  // transcript_ is destroyed before pc_ in the base class, so the PC must let go of it here.
  ~SystemTest() override { pc_.transcript = nullptr; }

  void Pattern() {
    // Every third row gets a colour, counting up from 0 and starting again after 15 at row 48, so
    // a screen that comes back blank or shifted by a few rows differs from the saved one.
    for (int y = 0; y < 480; y += 3) pc_.vga.DrawLine(0, y, 639, y, (y / 3) % 16);
  }

  std::string transcript_;
};

// --- "shell" --------------------------------------------------------------------------------

TEST_F(SystemTest, ShellRunsTheQuotedCommandAndRestoresTheScreen) {
  Pattern();
  const std::vector<uint8_t> before = pc_.vga.Pixels();
  Run({"shell \"echo hello there\""});
  EXPECT_NE(transcript_.find("hello there"), std::string::npos) << transcript_;
  EXPECT_EQ(pc_.vga.Mode(), 12) << "the graphics mode stays";
  EXPECT_TRUE(pc_.vga.Pixels() == before) << "the screen is painted back";
  EXPECT_EQ(Slot(1).programCounter, 1);
}

TEST_F(SystemTest, ShellWithoutQuotesRunsOnlyTokenTwo) {
  // Unquoted, the command is token two alone, so a bare echo runs and the words after it are not
  // printed. The second Run can use the same transcript because nothing of the text is in it yet.
  Run({"shell echo one two"});
  EXPECT_EQ(transcript_.find("one"), std::string::npos) << transcript_;
  Run({"shell \"echo one two\""});
  EXPECT_NE(transcript_.find("one two"), std::string::npos) << transcript_;
}

TEST_F(SystemTest, ShellCommandWithRedirection) {
  Run({"shell \"echo made > made.txt\""});
  EXPECT_TRUE(fs::exists(folder_ / "MADE.TXT") || fs::exists(folder_ / "made.txt"));
}

TEST_F(SystemTest, ShellUndoesADirectoryChange) {
  fs::create_directories(folder_ / "SUB");
  Run({"shell \"cd sub\""});
  EXPECT_EQ(CurrentDirPath(shell_), "C:\\");
}

TEST_F(SystemTest, ShellComesBackToTheShellsDirectory) {
  fs::create_directories(folder_ / "VELM" / "DEEP");
  fs::create_directories(folder_ / "VELM" / "tmp");
  pc_.RunCommand("cd \\VELM");
  ASSERT_EQ(CurrentDirPath(shell_), "C:\\VELM");
  // The first command goes down a level and the second, cd \, to the root. Both are undone, so
  // neither DEEP nor the root remains current.
  Run({"shell \"cd DEEP\"", "shell \"cd \\\""});
  EXPECT_EQ(CurrentDirPath(shell_), "C:\\VELM");
}

TEST_F(SystemTest, ShellSwitchesTheDriveBack) {
  // The folder for D: lies beside the temporary folder, not in it, so the test removes it itself.
  const fs::path other = folder_.string() + "-d";
  fs::create_directories(other);
  pc_.dos.MapDrive('D', other);
  // Switching directly first proves that d: works in this interpreter; otherwise the check after
  // shell d: could pass without a switch ever having happened.
  pc_.RunCommand("d:");
  ASSERT_EQ(CurrentDrive(shell_), "D:") << "the interpreter switches drives";
  pc_.RunCommand("c:");
  Run({"shell d:"});
  EXPECT_EQ(CurrentDrive(shell_), "C:");
  EXPECT_EQ(CurrentDirPath(shell_), "C:\\");
  fs::remove_all(other);
}

TEST_F(SystemTest, ShellAloneOpensTheInterpreterUntilItsExit) {
  for (const char ch : std::string("exit\r")) pc_.TypeKey(std::string(1, ch));
  Pattern();
  const std::vector<uint8_t> before = pc_.vga.Pixels();
  Run({"shell"});
  EXPECT_NE(transcript_.find("C:\\>exit"), std::string::npos) << transcript_;
  EXPECT_FALSE(pc_.keyboard.HasKey()) << "the keys went to the interpreter";
  EXPECT_TRUE(pc_.vga.Pixels() == before);
}

TEST_F(SystemTest, ShellRefusesACommandLongerThan124Characters) {
  // "echo " + 120 characters = 125: refused, not cut.
  Run({"shell \"echo " + std::string(120, 'a') + "\""});
  EXPECT_NE(transcript_.find("Command line too long"), std::string::npos);
  EXPECT_EQ(transcript_.find("aaaa"), std::string::npos) << "nothing of it ran";
  transcript_.clear();
  // 5 + 119 = 124, the longest command that runs. The transcript is cleared before, so the refusal
  // above cannot be found again.
  Run({"shell \"echo " + std::string(119, 'b') + "\""});
  EXPECT_NE(transcript_.find(std::string(119, 'b')), std::string::npos) << "124 characters run";
  EXPECT_EQ(transcript_.find("too long"), std::string::npos);
}

// --- "newwin" -------------------------------------------------------------------------------

TEST_F(SystemTest, NewwinOpensAWindowForTheRunningScript) {
  Run({"newwin 0, 10, 10, Demo"});
  ASSERT_EQ(shell_.WindowCount, 1);
  EXPECT_EQ(shell_.ActiveWindow, 1);
  const WindowSlot& w = shell_.windows[1];
  EXPECT_EQ(w.x, 10);
  EXPECT_EQ(w.y, 10);
  EXPECT_EQ(w.width, 320);
  EXPECT_EQ(w.height, 200);
  EXPECT_EQ(w.title, "Demo");
  EXPECT_EQ(w.kind, 0);
  EXPECT_EQ(w.scriptSlot, 1);
  EXPECT_EQ(w.textX, 2);
  EXPECT_EQ(w.textY, 25);
}

TEST_F(SystemTest, SecondNewwinCascades) {
  Run({"newwin 0, 10, 10, One"});
  // Fill makes slot 2 current, so the step runs there. Both scripts ask for 10, 10, but the second
  // window lands 50 further right and down, at 60, 60.
  Fill(2, {"newwin 2, 10, 10, Two"});
  Steps(1);
  ASSERT_EQ(shell_.WindowCount, 2);
  EXPECT_EQ(shell_.windows[2].x, 60);
  EXPECT_EQ(shell_.windows[2].y, 60);
  EXPECT_EQ(shell_.windows[2].scriptSlot, 2);
  EXPECT_EQ(shell_.ActiveWindow, 2);
}

TEST_F(SystemTest, NewwinWithThreeNumbersTakesTheLastAsTitle) {
  Run({"newwin 1 30 40"});
  EXPECT_EQ(shell_.windows[1].title, "40");
  EXPECT_EQ(shell_.windows[1].kind, 1);
}

TEST_F(SystemTest, NewwinReadsNumbersOnlyAndKeepsQuotesInTheTitle) {
  Run({"dim k%", "let k% = 2", "newwin k% 30.5 41.5 \"My"});
  const WindowSlot& w = shell_.windows[1];
  EXPECT_EQ(w.kind, 0) << "no variable look-up";
  EXPECT_EQ(w.x, 30) << "30.5 to even";
  EXPECT_EQ(w.y, 42);
  EXPECT_EQ(w.title, "\"My");
}

TEST_F(SystemTest, DrawingAfterNewwinGoesIntoTheWindow) {
  Run({"newwin 2 100 100 G", "pset 5 5 12"});
  EXPECT_EQ(Pixel(105, 105), 12);
}

// --- "screen" -------------------------------------------------------------------------------

TEST_F(SystemTest, ScreenThirteenTogglesTheFullScreenView) {
  Run({"newwin 2 100 100 G"});
  Run({"screen 13"});
  EXPECT_EQ(shell_.FullScreenView, 1);
  EXPECT_EQ(pc_.vga.Mode(), 13);
  Run({"screen 13"});
  EXPECT_EQ(shell_.FullScreenView, 0);
  EXPECT_EQ(pc_.vga.Mode(), 12);
}

// The active window is not the running script's: another loaded script's, or one whose script
// has ended. "screen 13" enlarges neither, and while the user has one enlarged, the script's
// "screen 13" does not bring it back, nor does its drawing land in it.
TEST_F(SystemTest, ScreenThirteenLeavesAWindowNotItsOwnAsItIs) {
  for (const bool otherLoaded : {true, false}) {
    // Slot 2 owns the window in both rounds. In the first a script is loaded there; in the second
    // its line count is 0, so the owner has ended.
    WindowSlot& w = SetWindow(1, 2, 100, 100);
    w.scriptSlot = 2;
    if (otherLoaded) Fill(2, {"rem Velm_file other"});
    Run({"screen 13"});
    EXPECT_EQ(shell_.FullScreenView, 0) << otherLoaded;
    EXPECT_EQ(pc_.vga.Mode(), 12) << otherLoaded;
    ToggleFullScreenView(shell_);  // Tab
    ASSERT_EQ(shell_.FullScreenView, 1);
    Run({"screen 13", "pset 5 5 12", "line 0 0 50 50 12"});
    EXPECT_EQ(shell_.FullScreenView, 1) << otherLoaded;
    EXPECT_EQ(Count(0, 0, 319, 199, 12), 0) << "drawn into the enlarged window";
    Run({"dim a$", "input \"x\" a$"});
    EXPECT_EQ(Slot(1).programCounter, 1) << "the input waits for the desktop";
    ToggleFullScreenView(shell_);
    // Unloads slot 2 for the second round, which does not fill it.
    Slot(2).lineCount = 0;
  }
}

TEST_F(SystemTest, ScreenWithAnythingElseDoesNothing) {
  Run({"newwin 2 100 100 G"});
  // 13.0 and &hd are also thirteen, but the statement wants the token 13 as written.
  for (const char* line : {"screen 12", "screen", "screen 13.0", "screen &hd"}) {
    Run({line});
    EXPECT_EQ(shell_.FullScreenView, 0) << line;
  }
}

// --- "sleep" --------------------------------------------------------------------------------

TEST_F(SystemTest, SleepKeepsTheLineCurrentForItsSeconds) {
  Fill(1, {"sleep 1.5", "dim after%"});
  StepScript(shell_);
  EXPECT_EQ(Slot(1).programCounter, 0);
  // sleepStart holds the time at which the sleep began; 0 means that no sleep is under way, which
  // is why it is back at 0 once 1.6 s have passed the 1.5.
  EXPECT_NE(Slot(1).sleepStart, 0.0f);
  pc_.clock.Advance(1.0);
  StepScript(shell_);
  EXPECT_EQ(Slot(1).programCounter, 0) << "one second is less than 1.5";
  pc_.clock.Advance(0.6);
  StepScript(shell_);
  EXPECT_EQ(Slot(1).programCounter, 1);
  EXPECT_EQ(Slot(1).sleepStart, 0.0f);
}

TEST_F(SystemTest, SleepDoesNotBlockThePass) {
  Fill(1, {"sleep 5"});
  const double before = pc_.clock.Elapsed();
  StepScript(shell_);
  EXPECT_LT(pc_.clock.Elapsed() - before, 0.01);
}

TEST_F(SystemTest, SleepWithNoNumberEndsAtOnce) {
  Run({"sleep abc", "sleep -3", "sleep"});
  EXPECT_EQ(Slot(1).programCounter, 3);
  EXPECT_EQ(Slot(1).sleepStart, 0.0f);
}

TEST_F(SystemTest, SleepReadsNoVariable) {
  // Had s% been looked up, the line would still be current for 100 s and the counter would stand
  // at 2.
  Run({"dim s%", "let s% = 100", "sleep s%"});
  EXPECT_EQ(Slot(1).programCounter, 3);
}

TEST_F(SystemTest, SleepMeasuresFromAStartLeftBehind) {
  Fill(1, {"sleep 2"});
  // A start 3 s in the past already exceeds the 2 s, so the first step ends the sleep instead of
  // beginning a new one.
  Slot(1).sleepStart = pc_.TimerSeconds() - 3.0f;
  StepScript(shell_);
  EXPECT_EQ(Slot(1).programCounter, 1);
}

TEST(SleepAtMidnight, EndsAfterMidnight) {
  PcOptions options;
  // Half a second before midnight. After 0.7 s the timer has wrapped to about 0.2, so a plain
  // subtraction would be far below zero; the wait must count 0.7 and be over at 1.1 s.
  options.startSeconds = 86399.5;
  Pc pc(options);
  Shell shell(pc);
  ScriptSlot& slot = shell.scripts[1];
  slot.lines.Set(0, "sleep 1");
  slot.lineCount = 1;
  shell.CurrentSlot = 1;
  StepScript(shell);
  EXPECT_EQ(slot.programCounter, 0);
  pc.clock.Advance(0.7);
  ASSERT_LT(pc.TimerSeconds(), 1.0f) << "past midnight";
  StepScript(shell);
  EXPECT_EQ(slot.programCounter, 0) << "0.7 s so far";
  pc.clock.Advance(0.4);
  StepScript(shell);
  EXPECT_EQ(slot.programCounter, 1);
}

// --- "system" -------------------------------------------------------------------------------

TEST_F(SystemTest, SystemEndsTheShellAndEmptiesTmp) {
  Run({"newwin 0 10 10 A"});
  ASSERT_FALSE(fs::is_empty(folder_ / "tmp")) << "window images";
  pc_.mouse.Reset();
  pc_.mouse.Show();
  const double before = pc_.clock.Elapsed();
  Fill(1, {"system"});
  // Stepped by hand so that the exception can be caught around this one step and its fields
  // inspected.
  try {
    StepScript(shell_);
    FAIL() << "system returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.report, "");
  }
  EXPECT_GE(pc_.clock.Elapsed() - before, 2.0);
  EXPECT_TRUE(fs::is_empty(folder_ / "tmp"));
  EXPECT_TRUE(fs::is_directory(folder_ / "tmp"));
  EXPECT_EQ(pc_.vga.Mode(), 0);
  EXPECT_FALSE(pc_.mouse.Visible()) << "hidden first, never shown again";
  EXPECT_EQ(shell_.WindowCount, 1) << "not closed one by one";
}

TEST_F(SystemTest, SystemWaitIsCutShortByAKey) {
  pc_.TypeKey("x");  // cuts the two seconds short
  Fill(1, {"system"});
  const double before = pc_.clock.Elapsed();
  EXPECT_THROW(StepScript(shell_), ProgramEnd);
  EXPECT_LT(pc_.clock.Elapsed() - before, 1.0) << "a key ends the wait";
}

}  // namespace
}  // namespace velm::testing
