// Single passes of the main loop on a shell whose tables a test sets up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/program_end.h"
#include "shell/main_loop.h"
#include "shell/shell.h"
#include "shell/timing.h"
#include "support/desk_shell_test.h"

namespace velm::testing {
namespace {

class MainLoopPassTest : public DeskShellTest {
 protected:
  void SetUp() override {
    shell.windows[0].width = 639;
    shell.windows[0].height = 479;
  }

  void LoadSlot(int slot, const std::string& marker) {
    ScriptSlot& s = shell.scripts[slot];
    s.lines.Set(0, marker);
    s.lines.Set(1, "");
    s.lineCount = 2;
    s.programCounter = 1;
    s.intCount = 1;
    s.intNames.Set(1, "a%");
    s.intValues[1] = 7;
    s.intValues[0] = 3;
    s.strCount = 2;
    s.strNames.Set(1, "s$");
    s.strValues[1] = "text";
    s.sleepStart = 5.0f;
    s.inputActive = 1;
  }

  void OpenWindow(int n, int slot) {
    shell.windows[n].scriptSlot = static_cast<int16_t>(slot);
    shell.WindowCount = static_cast<int16_t>(std::max<int>(shell.WindowCount, n));
    shell.ActiveWindow = static_cast<int16_t>(n);
    // Closing puts the window's back image back: the one pixel under the window's 0 x 0 size.
    ImageBuffer image(pc.vga.ImageWords(1, 1));
    ASSERT_TRUE(pc.vga.CaptureRect(0, 0, 0, 0, image));
    pc.SaveImageFile("C:\\tmp\\back " + std::to_string(n), image, pc.vga.ImageBytes(1, 1));
  }

  void Press(const std::string& key) {
    ASSERT_TRUE(pc.keyboard.Push(key));
    MainLoopPass(shell);
  }

  // Moves the virtual clock to just after a tick, so a few polls stay within one tick.
  void AlignToTick() {
    const float t = pc.clock.TimerSeconds();
    while (pc.clock.TimerSeconds() == t) pc.clock.Advance(0.0001);
  }
};

TEST_F(MainLoopPassTest, EscapeCloseFreesTheClosedWindowsSlot) {
  LoadSlot(1, "rem Velm_file one");
  LoadSlot(2, "rem Velm_file two");
  shell.ScriptCount = 2;
  shell.CurrentSlot = 1;
  OpenWindow(1, 1);
  Press("\x1b");
  const ScriptSlot& s = shell.scripts[1];
  EXPECT_EQ(s.lineCount, 0);
  EXPECT_EQ(s.programCounter, 0);
  EXPECT_EQ(s.intCount, 0);
  for (int i = 0; i < kVariables; ++i) {
    EXPECT_EQ(s.intValues[i], 0);
    EXPECT_EQ(s.intNames[i], "");
    EXPECT_EQ(s.strNames[i], "");
    EXPECT_EQ(s.strValues[i], "");
  }
  EXPECT_EQ(s.strCount, 2) << "left as it was";
  EXPECT_EQ(s.sleepStart, 5.0f) << "left as it was";
  EXPECT_EQ(s.inputActive, 1) << "left as it was";
  EXPECT_EQ(s.lines[0], "rem Velm_file one") << "lines are never cleared";
  EXPECT_EQ(shell.ScriptCount, 1);
  EXPECT_EQ(shell.CurrentSlot, 0) << "one lower: nothing runs until a window is chosen";
  EXPECT_EQ(shell.scripts[2].lineCount, 2) << "the other script stays loaded";
}

// The user picked the lower window (script 1), which went on top; script 2's window is below.
// Each Escape ends the script of the window it closes. The slot one lower runs next: after slot
// 1 none, so nothing runs until a window is chosen, though slot 2's window is now active.
TEST_F(MainLoopPassTest, EachEscapeEndsTheScriptOfTheWindowItClosesAndTheSlotBelowRuns) {
  LoadSlot(1, "rem Velm_file one");
  LoadSlot(2, "rem Velm_file two");
  shell.ScriptCount = 2;
  OpenWindow(1, 2);
  OpenWindow(2, 1);
  shell.CurrentSlot = 1;
  Press("\x1b");
  EXPECT_EQ(shell.scripts[1].lineCount, 0);
  EXPECT_EQ(shell.scripts[2].lineCount, 2);
  EXPECT_EQ(shell.ActiveWindow, 1);
  EXPECT_EQ(shell.CurrentSlot, 0);
  EXPECT_EQ(shell.ScriptCount, 1);
  Press("\x1b");
  EXPECT_EQ(shell.scripts[2].lineCount, 0) << "no script stays loaded without its window";
  EXPECT_EQ(shell.ScriptCount, 0);
  EXPECT_EQ(shell.WindowCount, 0);
  EXPECT_EQ(shell.CurrentSlot, 0);
}

// Which script runs after Escape: the slot one lower, unless the window that becomes active
// belongs to another loaded script, whose owner then runs. The Escape reaches no script.
struct EscapeNext {
  const char* name;
  std::vector<int> windowOwners;  // of windows 1, 2, ...; the last is closed
  int current;                    // CurrentSlot at the Escape
  int next;                       // CurrentSlot after it
};

class EscapeNextTest : public MainLoopPassTest, public ::testing::WithParamInterface<EscapeNext> {};

TEST_P(EscapeNextTest, RunsTheSlotBelowOrTheActiveWindowsOwner) {
  for (int slot = 1; slot <= 3; ++slot) LoadSlot(slot, "rem Velm_file " + std::to_string(slot));
  shell.ScriptCount = 3;
  const EscapeNext& c = GetParam();
  for (size_t i = 0; i < c.windowOwners.size(); ++i) {
    OpenWindow(static_cast<int>(i) + 1, c.windowOwners[i]);
  }
  shell.CurrentSlot = static_cast<int16_t>(c.current);
  Press("\x1b");
  EXPECT_EQ(shell.CurrentSlot, c.next);
  EXPECT_EQ(shell.lastKey, "") << "the Escape is not passed to a script";
  EXPECT_EQ(shell.ScriptCount, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeNextTest,
    ::testing::Values(
        // Slot 1 has no window (the boot script, asleep): it runs on.
        EscapeNext{"WindowlessScriptBelowRunsOn", {2}, 2, 1},
        EscapeNext{"OneLowerNamesTheNewActiveWindowsOwner", {2, 3}, 3, 2},
        // One lower is slot 2, but the active window is slot 1's.
        EscapeNext{"TheActiveWindowsOwnerRunsInsteadOfAnother", {1, 3}, 3, 1},
        EscapeNext{"SlotOneClosedLeavesNothingRunning", {2, 1}, 1, 0},
        // Slot 4 is not loaded: its window belongs to nobody. Slot 1 below has a window of its
        // own and waits until one is chosen; without one it runs on.
        EscapeNext{"AWindowOfNobodyStopsAScriptWithWindows", {1, 4, 2}, 2, 0},
        EscapeNext{"AWindowOfNobodyLetsAWindowlessScriptRun", {4, 2}, 2, 1}),
    [](const ::testing::TestParamInfo<EscapeNext>& c) { return std::string(c.param.name); });

// Slot 2 is free: Escape on slot 3's window lowers CurrentSlot to a slot with no script. The
// script whose window is then active runs, or without one the nearest loaded slot below.
TEST_F(MainLoopPassTest, EscapeAboveAFreeSlotRunsTheActiveWindowsOwnerOrTheSlotBelow) {
  for (const bool slotOneHasAWindow : {true, false}) {
    LoadSlot(1, "rem Velm_file one");
    LoadSlot(3, "rem Velm_file three");
    shell.ScriptCount = 2;
    shell.WindowCount = 0;
    if (slotOneHasAWindow) OpenWindow(1, 1);
    OpenWindow(shell.WindowCount + 1, 3);
    shell.CurrentSlot = 3;
    Press("\x1b");
    EXPECT_EQ(shell.CurrentSlot, 1) << slotOneHasAWindow;
    EXPECT_EQ(shell.ActiveWindow, slotOneHasAWindow ? 1 : 0);
    EXPECT_EQ(shell.ScriptCount, 1);
    shell.scripts[1].lineCount = 0;
  }
}

TEST_F(MainLoopPassTest, EscapeCloseWhateverCurrentSlotSaysEndsOnlyTheWindowsOwnScript) {
  for (int16_t current : {int16_t{0}, int16_t{-1}, int16_t{6}, int16_t{-32768}}) {
    LoadSlot(1, "rem Velm_file one");
    shell.scripts[0].intValues[3] = 99;  // slot 0 is never a script: must stay as it is
    shell.ScriptCount = 1;
    OpenWindow(1, 1);  // the script's two windows
    OpenWindow(2, 1);
    shell.CurrentSlot = current;
    Press("\x1b");
    EXPECT_EQ(shell.scripts[1].lineCount, 0) << current;
    EXPECT_EQ(shell.ScriptCount, 0) << current;
    Press("\x1b");  // its other window: its script has already ended
    EXPECT_EQ(shell.ScriptCount, 0) << current;
    EXPECT_EQ(shell.CurrentSlot, 0) << current;
    EXPECT_EQ(shell.scripts[0].intValues[3], 99) << current;
  }
}

TEST_F(MainLoopPassTest, EscapeWithNoWindowActiveShutsDownEvenWithScriptsLoaded) {
  LoadSlot(1, "rem Velm_file one");
  shell.ScriptCount = 1;
  shell.CurrentSlot = 1;
  pc.keyboard.Push("\x1b");
  try {
    MainLoopPass(shell);
    FAIL() << "the shell did not end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(pc.vga.Mode(), 0);
}

TEST_F(MainLoopPassTest, SaverNeedsStrictlyMoreThanTheIdleTime) {
  MainLoopPass(shell);  // the first pass sees the pointer move from 0, 0 to where it is
  shell.saverSwitch = 1;
  shell.idleTime = 3;
  AlignToTick();
  const float now = pc.clock.TimerSeconds();
  shell.idleStart = now - 3.0f;
  ASSERT_EQ(now - shell.idleStart, 3.0f);
  MainLoopPass(shell);
  ASSERT_EQ(pc.clock.TimerSeconds(), now) << "the pass stayed within one tick";
  EXPECT_EQ(shell.scripts[1].lineCount, 0) << "exactly the idle time is not enough";
  AlignToTick();
  MainLoopPass(shell);
  EXPECT_GT(shell.scripts[1].lineCount, 0) << "one tick more starts it";
  EXPECT_EQ(shell.scripts[1].lines[0], "rem Velm_file saver");
  EXPECT_EQ(shell.idleStart, pc.clock.TimerSeconds()) << "reset after the launch";
}

TEST_F(MainLoopPassTest, SaverWaitsWhileAWindowIsActiveOrTheViewIsOn) {
  shell.saverSwitch = 1;
  shell.idleTime = 1;
  shell.idleStart = pc.clock.TimerSeconds() - 100.0f;
  shell.ActiveWindow = 1;
  MainLoopPass(shell);
  EXPECT_EQ(shell.scripts[1].lineCount, 0);
  shell.ActiveWindow = 0;
  shell.FullScreenView = 1;
  MainLoopPass(shell);
  EXPECT_EQ(shell.scripts[1].lineCount, 0);
  shell.FullScreenView = 0;
  pc.keyboard.Push("x");
  MainLoopPass(shell);
  EXPECT_EQ(shell.scripts[1].lineCount, 0) << "not in a pass with a key";
  EXPECT_EQ(shell.lastKey, "x");
  shell.idleStart = pc.clock.TimerSeconds() - 100.0f;
  MainLoopPass(shell);
  EXPECT_GT(shell.scripts[1].lineCount, 0);
}

TEST_F(MainLoopPassTest, IdleTestAcrossMidnightStillEnds) {
  shell.saverSwitch = 1;
  shell.idleTime = 60;
  shell.idleStart = 86390.0f;  // ten seconds before midnight; the clock reads 12:00
  MainLoopPass(shell);
  EXPECT_GT(shell.scripts[1].lineCount, 0);
  EXPECT_FLOAT_EQ(SecondsSince(86390.0f, 50.0f), 60.0f);
  EXPECT_FLOAT_EQ(SecondsSince(10.0f, 12.5f), 2.5f);
}

TEST_F(MainLoopPassTest, ExtendedKeysResetIdleStartAndStayInLastKey) {
  shell.idleStart = 1.0f;
  Press(std::string("\0P", 2));
  EXPECT_EQ(shell.lastKey, std::string("\0P", 2));
  EXPECT_EQ(shell.idleStart, pc.clock.TimerSeconds());
}

// A front end that counts the passes it is told of; it asks for them or not.
class PassCountingHost : public Host {
 public:
  explicit PassCountingHost(bool wants) {
    if (wants) WantEndOfPass();
  }
  void Poll(Pc&) override {}
  void Wait(Pc&, double, bool) override {}
  void EndOfPass(Pc&) override { ++passes; }
  int passes = 0;
};

TEST_F(MainLoopPassTest, EndOfPassReachesOnlyAFrontEndThatAskedForIt) {
  for (const bool wants : {true, false}) {
    PassCountingHost host(wants);
    pc.host = &host;
    for (int i = 0; i < 3; ++i) MainLoopPass(shell);
    pc.host = nullptr;
    EXPECT_EQ(host.passes, wants ? 3 : 0);
  }
}

// A front end that answers the question before Escape ends the shell, and counts the questions.
class AskingHost : public Host {
 public:
  explicit AskingHost(bool answer) : answer_(answer) {}
  void Poll(Pc&) override {}
  // The shutdown's curtain waits two seconds.
  void Wait(Pc& pc, double deadline, bool) override { pc.clock.AdvanceTo(deadline); }
  bool ConfirmShutdown(Pc&) override {
    ++questions;
    return answer_;
  }
  int questions = 0;

 private:
  bool answer_;
};

TEST_F(MainLoopPassTest, EscapeOnTheDesktopEndsOnlyWhenTheFrontEndAgrees) {
  AskingHost keep(false);
  pc.host = &keep;
  shell.idleStart = 1.0f;
  Press("\x1b");
  EXPECT_EQ(keep.questions, 1);
  EXPECT_EQ(pc.vga.Mode(), 12) << "the shell runs on";
  EXPECT_EQ(shell.idleStart, pc.clock.TimerSeconds()) << "the key counts as activity";

  AskingHost end(true);
  pc.host = &end;
  try {
    Press("\x1b");
    ADD_FAILURE() << "Escape did not end the shell";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.status, 0);
  }
  pc.host = nullptr;
  EXPECT_EQ(end.questions, 1);
}

TEST_F(MainLoopPassTest, EscapeWithAWindowOpenClosesItWithoutAsking) {
  AskingHost host(true);
  pc.host = &host;
  OpenWindow(1, 0);
  Press("\x1b");
  pc.host = nullptr;
  EXPECT_EQ(host.questions, 0);
  EXPECT_EQ(shell.ActiveWindow, 0);
}

}  // namespace
}  // namespace velm::testing
