// The "close" window event.
#include <gtest/gtest.h>

#include "shell/mouse_access.h"
#include "window_fixture.h"
#include "windows/screen_save.h"

namespace velm::testing {
namespace {

using WindowClose = WindowFixture;

// The event saves what lies under the window when it opens, and closing paints that back. At x =
// 123 the saved area starts inside a screen byte (123 = 15 * 8 + 3), so the edges are tested at a
// bit offset too.
TEST_F(WindowClose, TheOnlyWindowLeavesTheDesktopExactlyAsItWas) {
  const std::vector<uint8_t> desktop = Screen();
  Open(123, 45);
  ASSERT_NE(Screen(), desktop);
  CloseActiveWindow(shell_);
  EXPECT_EQ(Screen(), desktop);
  EXPECT_EQ(shell_.WindowCount, 0);
  EXPECT_EQ(shell_.ActiveWindow, 0);
  // A script slot of 0 is what marks an entry as free.
  EXPECT_EQ(shell_.windows[1].scriptSlot, 0);
  EXPECT_EQ(shell_.windows[1].title, "win") << "the entry's other fields stay";
  EXPECT_TRUE(TmpFileExists("back 1")) << "the files stay until the shell ends";
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), -1);
  ExpectBuffersIdle();
}

TEST_F(WindowClose, ClosingTheTopOfTwoShowsTheOtherUnchanged) {
  Open(100, 100, 0, "one", 1);
  const std::vector<uint8_t> withOne = Screen();
  // Asked for at (100, 100) but placed at (150, 150), so it covers part of the first window. What
  // it saved therefore holds window pixels as well as desktop.
  Open(100, 100, 0, "two", 2);
  CloseActiveWindow(shell_);
  EXPECT_EQ(Screen(), withOne);
  EXPECT_EQ(shell_.ActiveWindow, 1);
  EXPECT_EQ(shell_.WindowCount, 1);
  EXPECT_EQ(shell_.windows[1].scriptSlot, 1);
  CloseActiveWindow(shell_);
  EXPECT_EQ(ScreenPixels(0, 0, 640, 480), DesktopPixels(0, 0, 640, 480));
}

TEST_F(WindowClose, WithNoWindowNothingChangesAndThePointerIsLeftAlone) {
  pc_.mouse.MoveTo(200, 200);
  // Raises the counter from -1 to 0 and draws the pointer, so the comparison below also covers the
  // pointer's own pixels.
  MouseShow(shell_);
  const std::vector<uint8_t> screen = Screen();
  CloseActiveWindow(shell_);
  EXPECT_EQ(Screen(), screen);
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), 0);
  EXPECT_EQ(shell_.WindowCount, 0);
  EXPECT_EQ(shell_.ActiveWindow, 0);
}

TEST_F(WindowClose, WindowsOpenButNoneActiveChangesNothing) {
  Open(100, 100, 0, "one", 1);
  shell_.ActiveWindow = 0;  // the desktop has the focus
  const std::vector<uint8_t> screen = Screen();
  CloseActiveWindow(shell_);
  EXPECT_EQ(Screen(), screen);
  EXPECT_EQ(shell_.WindowCount, 1);
  EXPECT_EQ(shell_.ActiveWindow, 0);
  EXPECT_EQ(shell_.windows[1].scriptSlot, 1);
  // Other events do nothing either.
  int16_t x = 0, y = 0;
  HandleWindowEvent(shell_, "Close", 0, x, y, 0, 0, "");
  HandleWindowEvent(shell_, "", 0, x, y, 0, 0, "");
  EXPECT_EQ(shell_.WindowCount, 1);
  EXPECT_EQ(Screen(), screen);
}

TEST_F(WindowClose, ALowerActiveWindowIsTakenAwayWithoutHarmToTheOthers) {
  Open(0, 0, 0, "one", 1);
  Open(0, 0, 0, "two", 2);
  // Set directly, without BringWindowToFront, so the window being closed still lies under the
  // other one.
  shell_.ActiveWindow = 1;
  CloseActiveWindow(shell_);
  EXPECT_EQ(shell_.WindowCount, 1);
  EXPECT_EQ(shell_.ActiveWindow, 1);
  EXPECT_EQ(shell_.windows[1].title, "two") << "the remaining window is entry 1";
  EXPECT_EQ(shell_.windows[1].scriptSlot, 2);
  EXPECT_EQ(ScreenPixels(50, 50, 321, 201), FilePixels("front 1", 321, 201));
  // Window 1's old place outside window 2 shows the desktop again.
  EXPECT_EQ(ScreenPixels(0, 0, 50, 201), DesktopPixels(0, 0, 50, 201));
  // Window two opened over part of window one, at columns 50 to 320 and rows 50 to 200. Closing it
  // now must show desktop there, so the image under it may no longer hold pixels of the window
  // that went first.
  CloseActiveWindow(shell_);
  EXPECT_EQ(ScreenPixels(0, 0, 640, 480), DesktopPixels(0, 0, 640, 480));
}

TEST_F(WindowClose, WhileFullScreenTheDesktopComesBackFirst) {
  const std::vector<uint8_t> desktop = Screen();
  Open(150, 100);
  ToggleFullScreenView(shell_);
  ASSERT_EQ(pc_.vga.Mode(), 13);
  // The view has put the entry at (0, 0). Its place must be restored before the saved desktop is
  // painted, or that image would land in the corner instead of at (150, 100).
  CloseActiveWindow(shell_);
  EXPECT_EQ(pc_.vga.Mode(), 12);
  EXPECT_EQ(shell_.FullScreenView, 0);
  EXPECT_EQ(Screen(), desktop);
  EXPECT_EQ(shell_.WindowCount, 0);
  EXPECT_EQ(shell_.windows[1].x, 150) << "back at its place before it went";
  EXPECT_FALSE(TmpFileExists("scr.tmp"));
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), -1);
}

}  // namespace
}  // namespace velm::testing
