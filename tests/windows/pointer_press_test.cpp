// What one press means: icons, window bodies and title bars, the right button, other buttons,
// the bell and the waits.
#include <gtest/gtest.h>

#include "pointer_fixture.h"
#include "support/case_name.h"

namespace velm::testing {
namespace {

// A press point, the number of desk entries that exist, and the entry that must open. The count
// matters because the same point hits or misses depending on whether the desk is long enough to
// have an entry there.
struct IconCase {
  int x;
  int y;
  int entries;
  int expected;  // entry opened, 0 for none
};

class IconHitTest : public PointerFixture, public ::testing::WithParamInterface<IconCase> {};

// An opened entry must take slot 1, since no script is loaded yet and slot 0 stands for no script.
// A miss must leave both the count and the current slot at 0.
TEST_P(IconHitTest, LeftPressOpensTheEntryUnderIt) {
  const IconCase c = GetParam();
  MakeDesk(c.entries);
  Press(c.x, c.y, 1);
  EXPECT_EQ(LoadedEntry(), c.expected);
  EXPECT_EQ(shell_.ScriptCount, c.expected == 0 ? 0 : 1);
  EXPECT_EQ(shell_.CurrentSlot, c.expected == 0 ? 0 : 1);
}

// Icons respond strictly inside 30-pixel squares, the first at x 30 to 60 and y 0 to 30. They
// repeat every 60 pixels down, seven to a column, and every 120 pixels across, in three columns.
// So (160, 130) is in column 2, row 3, which is entry 7 + 3 = 10: it opens with 10 entries but not
// with 9. At x 405 a fourth column would begin, and nothing opens there even with 30 entries.
INSTANTIATE_TEST_SUITE_P(
    Layout, IconHitTest,
    ::testing::Values(IconCase{45, 15, 21, 1}, IconCase{31, 1, 21, 1}, IconCase{59, 29, 21, 1},
                      IconCase{30, 15, 21, 0}, IconCase{60, 15, 21, 0}, IconCase{45, 0, 21, 0},
                      IconCase{45, 30, 21, 0}, IconCase{45, 40, 21, 0}, IconCase{45, 75, 21, 2},
                      IconCase{45, 375, 21, 7}, IconCase{45, 390, 21, 0}, IconCase{45, 425, 21, 0},
                      IconCase{165, 15, 21, 8}, IconCase{160, 130, 10, 10},
                      IconCase{160, 130, 9, 0}, IconCase{160, 130, 0, 0}, IconCase{285, 15, 21, 15},
                      IconCase{285, 375, 21, 21}, IconCase{285, 375, 20, 0},
                      IconCase{405, 15, 30, 0}, IconCase{100, 15, 21, 0}, IconCase{150, 15, 21, 0},
                      IconCase{180, 15, 21, 0}),
    [](const auto& testCase) {
      // The entry count is part of the name because some points, such as (160, 130), occur with
      // several counts, and GoogleTest needs unique names within a suite.
      return "At_" + std::to_string(testCase.param.x) + "_" + std::to_string(testCase.param.y) +
             "_Entries" + std::to_string(testCase.param.entries);
    });

TEST_F(PointerFixture, PathTakesTheFirstTokenAndColumns9To12WhateverTheSize) {
  // Sizes that fill the size field to its first column must not reach the extension.
  shell_.DeskEntries[1] = Entry("BIG", "BAS", "1234567890");
  // Built by hand because the size has 11 digits, one more than Entry() pads for. The name and
  // blanks take 9 characters and BAS ends in column 12, so the digits follow it directly with no
  // blank between.
  shell_.DeskEntries[2] = std::string("TIGHT    BAS") + "99999999999 12-22-26  6:14p";
  // A lower-case extension must be accepted as well; entry 3 is among those expected to load
  // below.
  shell_.DeskEntries[3] = Entry("LOW", "bas", "0");
  shell_.DeskEntries[4] = Entry("AB", "B", "12");
  shell_.deskCount = 4;
  WriteDeskFile("BIG.BAS", {"rem Velm_file", "rem entry 1"});
  WriteDeskFile("TIGHT.BAS", {"rem Velm_file", "rem entry 2"});
  WriteDeskFile("LOW.bas", {"rem Velm_file", "rem entry 3"});
  WriteDeskFile("AB.B", {"rem Velm_file", "rem entry 4"});
  // Entry k lies at y (k - 1) * 60 + 15, so entry 3 is pressed at y 135.
  for (int k : {1, 2, 3}) {
    SCOPED_TRACE(k);
    Press(45, (k - 1) * 60 + 15, 1);
    EXPECT_EQ(LoadedEntry(), k);
    // Emptying slot 1 keeps LoadedEntry() from finding the script of the previous pass. After the
    // last pass it also makes the 0 expected for entry 4 mean something.
    shell_.scripts[1].lineCount = 0;
    shell_.ScriptCount = 0;
    shell_.CurrentSlot = 0;
  }
  // An extension that is neither a program nor a script is not opened.
  Press(45, 3 * 60 + 15, 1);
  EXPECT_EQ(LoadedEntry(), 0);
}

// The file exists and holds a valid script, so only the blank extension can be the reason that
// nothing loads.
TEST_F(PointerFixture, EntryWithoutExtensionIsIgnoredByTheLauncher) {
  shell_.DeskEntries[1] = Entry("README", "", "10");
  shell_.deskCount = 1;
  WriteDeskFile("README", {"rem Velm_file", "rem entry 1"});
  Press(45, 15, 1);
  EXPECT_EQ(LoadedEntry(), 0);
  EXPECT_EQ(shell_.ScriptCount, 0);
}

TEST_F(PointerFixture, EveryPressBellsOnceAndWaitsMoreThanAThirdOfASecondAtTheEnd) {
  AddWindow(1, 300, 200, 1);
  struct Case {
    int x, y, buttons;
  };
  // The cases share one shell, so state carries over. The point (500, 400) is on the window's
  // bottom edge and counts as desktop, the press at (400, 300) activates the window, and the right
  // press at (600, 20) deactivates it again. Each of these paths must ring and wait the same.
  for (const Case c : {Case{500, 400, 0}, Case{500, 400, 1}, Case{400, 300, 1}, Case{600, 20, 2},
                       Case{400, 300, 3}, Case{400, 300, 4}}) {
    SCOPED_TRACE(c.buttons);
    const int before = bells_.bells;
    const float start = pc_.clock.TimerSeconds();
    Press(c.x, c.y, c.buttons);
    EXPECT_EQ(bells_.bells, before + 1);
    EXPECT_GT(pc_.clock.TimerSeconds() - start, 0.3f);
    // The upper bound proves a single wait of about 0.3 s; a second one would bring the total
    // above 0.6 s.
    EXPECT_LT(pc_.clock.TimerSeconds() - start, 0.5f);
  }
}

TEST_F(PointerFixture, OpeningAnIconWaitsTwice) {
  MakeDesk(1);
  const float start = pc_.clock.TimerSeconds();
  Press(45, 15, 1);
  EXPECT_EQ(LoadedEntry(), 1);
  EXPECT_GT(pc_.clock.TimerSeconds() - start, 0.6f);
}

// The three points are an icon, the title bar and the body, each tried with and without an active
// window. The script that AddWindow() puts in slot 2 has "rem 1" as its second line, so
// LoadedEntry() does not mistake it for a desk entry.
TEST_F(PointerFixture, BothButtonsOrAnotherValueOnlyBellAndWait) {
  MakeDesk(3);
  AddWindow(1, 300, 200, 2);
  for (int buttons : {3, 4, 7}) {
    SCOPED_TRACE(buttons);
    for (int active : {0, 1}) {
      shell_.ActiveWindow = static_cast<int16_t>(active);
      shell_.CurrentSlot = static_cast<int16_t>(active == 1 ? 2 : 0);
      for (const auto& [x, y] : {std::pair{45, 15}, std::pair{400, 210}, std::pair{400, 300}}) {
        Press(x, y, buttons);
        EXPECT_EQ(LoadedEntry(), 0);
        EXPECT_EQ(shell_.ActiveWindow, active);
        EXPECT_EQ(shell_.CurrentSlot, active == 1 ? 2 : 0);
        EXPECT_EQ(shell_.ScriptCount, 1);
        EXPECT_EQ(shell_.scripts[2].lineCount, 3);
      }
    }
  }
  ExpectScreen({{300, 200}});
}

TEST_F(PointerFixture, WaitsThatSpanMidnightStillEnd) {
  AddWindow(1, 300, 200, 2);
  shell_.ActiveWindow = 1;
  shell_.CurrentSlot = 2;
  // No replay: the clock is moved on by hand. A wait that misses the end of the day fails the
  // test when the host's limit, ten virtual seconds on, is passed.
  std::unique_ptr<HeadlessHost> bound;
  // The host's limit is an absolute time, so it has to be set again after every large jump of the
  // clock. The PC is detached first because assigning to bound destroys the host it was using.
  const auto limitFromNow = [&] {
    pc_.host = nullptr;
    bound = std::make_unique<HeadlessHost>(std::vector<ReplayEvent>{}, pc_.clock.Elapsed() + 10.0);
    pc_.host = bound.get();
  };
  pc_.clock.Advance(86400.0 - 43200.0 - 0.1);
  // Checks the assumption in the line above that the timer started near 43200 s, noon. Unless the
  // wait starts just before midnight, the test would pass without crossing it.
  ASSERT_GT(pc_.clock.TimerSeconds(), 86399.0f);
  limitFromNow();
  // Buttons 3 leads only to the bell and the final wait, so this tests that wait alone, begun
  // about 0.1 s before midnight.
  EXPECT_NO_THROW(Press(400, 300, 3));
  // A small value shows that the timer has wrapped to a new day.
  EXPECT_LT(pc_.clock.TimerSeconds(), 1.0f);
  // A drag across midnight, ended at once by the held button.
  pc_.clock.Advance(86400.0 - 0.2 - pc_.clock.TimerSeconds());
  // The timer is now 0.2 s before midnight, so the drag's first wait crosses it. The button is set
  // directly on the mouse because there is no replay to press it.
  pc_.mouse.MoveTo(400, 210);
  pc_.mouse.SetButtons(1);
  limitFromNow();
  EXPECT_NO_THROW(Press(400, 210, 1));
  // The host belongs to a local variable that is destroyed before the fixture, so it is detached
  // here.
  pc_.host = nullptr;
  EXPECT_LT(pc_.clock.TimerSeconds(), 2.0f);
  EXPECT_EQ(shell_.windows[1].x, 300);
  ExpectScreen({{300, 200}});
}

// Window 1 at (300, 200): title bar strictly inside y 200..225, body strictly inside 225..400.
struct AreaCase {
  int x;
  int y;
  bool activates;
};

class BodyHitTest : public PointerFixture, public ::testing::WithParamInterface<AreaCase> {};

// The owner is slot 3 while the window is number 1, so a mix-up of slot and window number would
// show. A title bar press at (400, 210) must not select either while no window is active.
TEST_P(BodyHitTest, LeftPressWithNoWindowActiveSelectsOnlyByTheBody) {
  const AreaCase c = GetParam();
  AddWindow(1, 300, 200, 3);
  Press(c.x, c.y, 1);
  EXPECT_EQ(shell_.ActiveWindow, c.activates ? 1 : 0);
  EXPECT_EQ(shell_.CurrentSlot, c.activates ? 3 : 0);
  EXPECT_EQ(shell_.windows[1].x, 300) << "a body press does not drag";
  ExpectScreen({{300, 200}});
}

INSTANTIATE_TEST_SUITE_P(Edges, BodyHitTest,
                         ::testing::Values(AreaCase{400, 300, true}, AreaCase{301, 226, true},
                                           AreaCase{619, 399, true}, AreaCase{300, 300, false},
                                           AreaCase{620, 300, false}, AreaCase{400, 225, false},
                                           AreaCase{400, 400, false}, AreaCase{400, 210, false},
                                           AreaCase{100, 300, false}),
                         [](const auto& testCase) {
                           return "At_" + std::to_string(testCase.param.x) + "_" +
                                  std::to_string(testCase.param.y);
                         });

TEST_F(PointerFixture, DesktopPressWithAWindowActiveDeactivates) {
  AddWindow(1, 300, 200, 3);
  shell_.ActiveWindow = 1;
  shell_.CurrentSlot = 3;
  for (int buttons : {1, 2}) {
    SCOPED_TRACE(buttons);
    Press(100, 300, buttons);
    EXPECT_EQ(shell_.ActiveWindow, 0);
    EXPECT_EQ(shell_.CurrentSlot, 0);
    EXPECT_EQ(shell_.WindowCount, 1);
    EXPECT_EQ(shell_.scripts[3].lineCount, 3) << "the script stays loaded";
    // Restores the focus, so that the right button is tested from the same state as the left.
    shell_.ActiveWindow = 1;
    shell_.CurrentSlot = 3;
  }
  ExpectScreen({{300, 200}});
}

// The right button closes a window only by its title bar; on the body it just takes the focus away
// and leaves the script loaded.
TEST_F(PointerFixture, RightPressOnTheBodyDeactivates) {
  AddWindow(1, 300, 200, 3);
  shell_.ActiveWindow = 1;
  shell_.CurrentSlot = 3;
  Press(400, 300, 2);
  EXPECT_EQ(shell_.ActiveWindow, 0);
  EXPECT_EQ(shell_.CurrentSlot, 0);
  EXPECT_EQ(shell_.scripts[3].lineCount, 3);
}

// Window 1's title bar (y 140 to 165) runs under the body of window 2, which is on top there.
class CoveredTitleBarTest : public PointerFixture {
 protected:
  // Window 2 must be added last, as its back image has to contain window 1. Its body covers x 90
  // to 410 and y 135 to 310, so (300, 150) lies in both that body and window 1's title bar, while
  // (480, 150) lies only in the title bar.
  void SetUp() override {
    AddWindow(1, 200, 140, 1);
    AddWindow(2, 90, 110, 2);
    shell_.ActiveWindow = 2;
    shell_.CurrentSlot = 2;
  }
};

TEST_F(CoveredTitleBarTest, RightPressOnTheTopBodyClosesNoWindowBelow) {
  Press(300, 150, 2);
  EXPECT_EQ(shell_.WindowCount, 2);
  EXPECT_EQ(shell_.scripts[1].lineCount, 3) << "the covered window's script was ended";
  EXPECT_EQ(shell_.scripts[2].lineCount, 3);
}

TEST_F(CoveredTitleBarTest, LeftPressOnTheTopBodyKeepsTheTopWindowWhereItIs) {
  Press(300, 150, 1);
  EXPECT_EQ(shell_.ActiveWindow, 2);
  EXPECT_EQ(shell_.CurrentSlot, 2);
  EXPECT_EQ(shell_.windows[1].x, 200);
  EXPECT_EQ(shell_.windows[2].x, 90);
}

TEST_F(CoveredTitleBarTest, WhereTheTitleBarShowsARightPressStillClosesIt) {
  Press(480, 150, 2);  // right of window 2, on window 1's title bar
  EXPECT_EQ(shell_.WindowCount, 1);
  EXPECT_EQ(shell_.scripts[1].lineCount, 0);
  EXPECT_EQ(shell_.scripts[2].lineCount, 3);
}

TEST_F(PointerFixture, LeftPressOnTheBodyOfTheActiveWindowKeepsItActive) {
  AddWindow(1, 300, 200, 3);
  shell_.ActiveWindow = 1;
  shell_.CurrentSlot = 3;
  Press(400, 300, 1);
  EXPECT_EQ(shell_.ActiveWindow, 1);
  EXPECT_EQ(shell_.CurrentSlot, 3);
  ExpectScreen({{300, 200}});
}

// The first press on an icon only gives the focus back to the desktop, with either button. The
// script then goes to slot 1, the lowest free one, as the window's owner holds slot 4.
TEST_F(PointerFixture, IconsDoNotRespondWhileAWindowIsActive) {
  MakeDesk(3);
  AddWindow(1, 300, 200, 4);
  for (int buttons : {1, 2}) {
    SCOPED_TRACE(buttons);
    shell_.ActiveWindow = 1;
    shell_.CurrentSlot = 4;
    Press(45, 75, buttons);
    EXPECT_EQ(LoadedEntry(), 0);
    EXPECT_EQ(shell_.ActiveWindow, 0);
    EXPECT_EQ(shell_.CurrentSlot, 0);
  }
  // Now the desktop has the focus: the next press opens the icon.
  Press(45, 75, 1);
  EXPECT_EQ(LoadedEntry(), 2);
  EXPECT_EQ(shell_.CurrentSlot, 1);
}

// The points are bare desktop, the gap between icons 1 and 2, and a title bar.
TEST_F(PointerFixture, RightPressOnTheDesktopWithNoWindowActiveDoesNothing) {
  MakeDesk(3);
  AddWindow(1, 300, 200, 4);
  Press(100, 300, 2);
  Press(45, 40, 2);
  Press(310, 210, 2);  // a title bar, but no window is active
  EXPECT_EQ(shell_.ActiveWindow, 0);
  EXPECT_EQ(shell_.CurrentSlot, 0);
  EXPECT_EQ(shell_.WindowCount, 1);
  EXPECT_EQ(shell_.ScriptCount, 1);
  ExpectScreen({{300, 200}});
}

// Only the line count and program counter are cleared when a slot is freed; the variables stay
// readable afterwards.
TEST_F(PointerFixture, RightPressOnTheActiveTitleBarFreesTheSlotButKeepsItsVariables) {
  AddWindow(1, 300, 200, 2);
  ScriptSlot& script = shell_.scripts[2];
  script.intCount = 1;
  script.intNames.Set(1, "n%");
  script.intValues[1] = 5;
  shell_.ActiveWindow = 1;
  shell_.CurrentSlot = 2;
  Press(400, 210, 2);
  EXPECT_EQ(shell_.ScriptCount, 0);
  EXPECT_EQ(script.lineCount, 0);
  EXPECT_EQ(script.programCounter, 0);
  EXPECT_EQ(script.intCount, 1);
  EXPECT_EQ(script.intValues[1], 5);
}

// The count is forced to 0 while a script is still loaded, so closing would make it -1 if it were
// decremented without a check.
TEST_F(PointerFixture, ClosingNeverCountsScriptsBelowZero) {
  AddWindow(1, 300, 200, 2);
  shell_.ScriptCount = 0;
  shell_.ActiveWindow = 1;
  shell_.CurrentSlot = 2;
  Press(400, 210, 2);
  EXPECT_EQ(shell_.ScriptCount, 0);
  EXPECT_EQ(shell_.scripts[2].lineCount, 0);
}

// Closing ends the window's own script, whatever CurrentSlot says.
TEST_F(PointerFixture, ClosingEndsTheWindowsOwnerWhateverCurrentSlotSays) {
  for (int slot : {-1, 0, 3, 6, 200}) {
    SCOPED_TRACE(slot);
    // The previous pass closed the window and put the desktop back, so each pass can add it again
    // as window 1.
    AddWindow(1, 300, 200, 2);
    shell_.scripts[3].lineCount = 2;  // another script, without a window
    // Set outright rather than incremented, because the script in slot 3 is still counted from the
    // pass before.
    shell_.ScriptCount = 2;
    shell_.ActiveWindow = 1;
    shell_.CurrentSlot = static_cast<int16_t>(slot);
    Press(400, 210, 2);
    EXPECT_EQ(shell_.WindowCount, 0);
    EXPECT_EQ(shell_.scripts[2].lineCount, 0);
    EXPECT_EQ(shell_.scripts[3].lineCount, 2);
    EXPECT_EQ(shell_.ScriptCount, 1);
    EXPECT_EQ(shell_.scripts[0].lineCount, 0);
    EXPECT_EQ(shell_.CurrentSlot, 0);
  }
}

// A selected window normally moves to the entry numbered WindowCount. With the count at 9, window
// 5 must stay at entry 5, and with a negative count no window may be found at all.
TEST_F(PointerFixture, WindowCountPastTheTableIsNeverUsedAsAnIndex) {
  AddWindow(5, 300, 200, 2);
  shell_.WindowCount = 9;
  Press(400, 300, 1);
  EXPECT_EQ(shell_.ActiveWindow, 5);
  EXPECT_EQ(shell_.CurrentSlot, 2);
  shell_.WindowCount = -3;
  shell_.ActiveWindow = 0;
  shell_.CurrentSlot = 0;
  Press(400, 300, 1);
  EXPECT_EQ(shell_.ActiveWindow, 0);
  EXPECT_EQ(shell_.CurrentSlot, 0);
}

TEST_F(PointerFixture, APressLeavesThePointerAsHiddenOrShownAsItWas) {
  AddWindow(1, 300, 200, 2);
  shell_.ActiveWindow = 1;
  shell_.CurrentSlot = 2;
  const int counter = pc_.mouse.VisibilityCounter();
  // The second press, at 0.5 s, ends the drag. The test thus covers a drag and then a plain
  // desktop press, and both must balance their hiding and showing of the pointer.
  ClickThen(400, 210, 1, {{0.5, "down left"}});
  Press(400, 210, 1);
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), counter);
  Press(100, 300, 1);
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), counter);
}

// Two windows: "window 1" of slot 1 at (100, 100) under "window 2" of slot 2 at (150, 150).
class TwoWindowsTest : public PointerFixture {
 protected:
  void SetUp() override {
    AddWindow(1, 100, 100, 1);
    AddWindow(2, 150, 150, 2);
  }
};

// The table is kept in stacking order with the topmost window last, so lifting window 1 swaps the
// two entries. The point (120, 200) is left of window 2, which starts at x 150, and (450, 330) is
// right of window 1, which ends at x 420.
TEST_F(TwoWindowsTest, BodyPressOnTheLowerWindowBringsItToTheFront) {
  for (int active : {0, 2}) {
    SCOPED_TRACE(active);
    shell_.ActiveWindow = static_cast<int16_t>(active);
    shell_.CurrentSlot = static_cast<int16_t>(active);
    Press(120, 200, 1);
    EXPECT_EQ(shell_.ActiveWindow, 2);
    EXPECT_EQ(shell_.CurrentSlot, 1);
    EXPECT_EQ(shell_.windows[2].title, "window 1");
    EXPECT_EQ(shell_.windows[1].title, "window 2");
    ExpectScreen({{150, 150}, {100, 100}});
    // And back again: window 2, now entry 1, is picked by its uncovered body.
    Press(450, 330, 1);
    EXPECT_EQ(shell_.CurrentSlot, 2);
    EXPECT_EQ(shell_.windows[2].title, "window 2");
    ExpectScreen({{100, 100}, {150, 150}});
  }
}

// Window 1 is lifted to entry 2 and closed there, so window 2 becomes entry 1 and gets the focus.
// ActiveWindow is therefore 1 while CurrentSlot is 2, the slot of the remaining window's owner.
TEST_F(TwoWindowsTest, RightPressOnTheLowerTitleBarBringsItUpThenClosesIt) {
  shell_.ActiveWindow = 2;
  shell_.CurrentSlot = 2;
  Press(120, 110, 2);
  EXPECT_EQ(shell_.WindowCount, 1);
  EXPECT_EQ(shell_.ActiveWindow, 1);
  EXPECT_EQ(shell_.CurrentSlot, 2);
  EXPECT_EQ(shell_.windows[1].title, "window 2");
  EXPECT_EQ(shell_.scripts[1].lineCount, 0);
  EXPECT_EQ(shell_.scripts[2].lineCount, 3);
  EXPECT_EQ(shell_.ScriptCount, 1);
  ExpectScreen({{150, 150}});
  // The last one goes the same way; then the desktop has the focus.
  Press(300, 160, 2);
  EXPECT_EQ(shell_.WindowCount, 0);
  EXPECT_EQ(shell_.ActiveWindow, 0);
  EXPECT_EQ(shell_.CurrentSlot, 0);
  EXPECT_EQ(shell_.ScriptCount, 0);
  ExpectScreen({});
}

TEST_F(TwoWindowsTest, DraggingTheLowerWindowLiftsItAndItsBackImageHoldsTheOtherOne) {
  shell_.ActiveWindow = 2;
  shell_.CurrentSlot = 2;
  // The pointer moves by 150 and 100, which takes the window from (100, 100) to (250, 200), partly
  // over window 2. The press at 1.5 s puts it down.
  ClickThen(120, 110, 1, {{0.5, "move 270 210"}, {1.5, "down left"}});
  Press(120, 110, 1);
  EXPECT_EQ(shell_.ActiveWindow, 2);
  EXPECT_EQ(shell_.windows[2].x, 250);
  EXPECT_EQ(shell_.windows[2].y, 200);
  ExpectScreen({{150, 150}, {250, 200}});
  // Closing it puts back what was under it at its new place.
  Press(400, 210, 2);
  EXPECT_EQ(shell_.WindowCount, 1);
  ExpectScreen({{150, 150}});
}

// Right press on an icon: the viewer shows the entry's file until Escape, then the desktop is
// back as it was.
using ViewerPressTest = PointerFixture;

TEST_F(ViewerPressTest, RightPressOnAnIconShowsItsFileAsText) {
  MakeDesk(10);
  // Must come before the probe is set, because Input() creates a new host and the probe would be
  // lost with the old one.
  Input({{1.0, "key Escape"}});
  std::string seen;
  // The text screen is gone by the time Press() returns, so the row is remembered while the viewer
  // is showing.
  host_->probe = [&seen](Pc& pc) {
    const std::string row = pc.vga.TextRow(3);
    if (row.find("file :") != std::string::npos) seen = row;
  };
  Press(160, 130, 2);
  host_->probe = nullptr;
  EXPECT_NE(seen.find("desk\\E10.BAS"), std::string::npos) << seen;
  EXPECT_EQ(LoadedEntry(), 0) << "viewing does not load the script";
  EXPECT_EQ(shell_.ScriptCount, 0);
  ExpectScreen({});
}

TEST_F(ViewerPressTest, NoViewerForAMissedIconOrWhileAWindowIsActive) {
  MakeDesk(9);
  AddWindow(1, 300, 200, 2);
  // Escape arrives during the first press's wait. A viewer opened by mistake would end on it and
  // use it up, which the ReadKey() check below would reveal.
  Input({{0.2, "key Escape"}});
  std::string seen;
  host_->probe = [&seen](Pc& pc) {
    const std::string row = pc.vga.TextRow(3);
    if (row.find("file :") != std::string::npos) seen = row;
  };
  Press(160, 130, 2);  // entry 10 of 9
  Press(45, 40, 2);    // between icons
  shell_.ActiveWindow = 1;
  shell_.CurrentSlot = 2;
  Press(45, 15, 2);  // entry 1, but a window is active
  host_->probe = nullptr;
  EXPECT_EQ(seen, "");
  EXPECT_EQ(shell_.ActiveWindow, 0);
  EXPECT_EQ(pc_.ReadKey(), "\x1b") << "the key was left for the main loop";
  ExpectScreen({{300, 200}});
}

}  // namespace
}  // namespace velm::testing
