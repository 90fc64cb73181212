// Bringing a window to the front by exchanging it with the top entry.
#include "windows/stacking.h"

#include <gtest/gtest.h>

#include "window_fixture.h"

namespace velm::testing {
namespace {

class Stacking : public WindowFixture {
 protected:
  // Three overlapping windows of slots 1 to 3, each with a line its script drew.
  void OpenThree() {
    for (int i = 1; i <= 3; ++i) {
      Open(100, 100, i == 2 ? 1 : 0, "w" + std::to_string(i), i);
      const WindowSlot& w = shell_.windows[static_cast<size_t>(i)];
      pc_.vga.DrawLine(w.x + 10, w.y + 100, w.x + 300, w.y + 100, 9 + i);
      shell_.windows[static_cast<size_t>(i)].textX = static_cast<int16_t>(10 * i);
    }
  }
  void Select(int n) {
    shell_.ActiveWindow = static_cast<int16_t>(n);
    BringWindowToFront(shell_);
  }
};

TEST_F(Stacking, SelectingWindowOneOfThreePutsItOnTop) {
  OpenThree();
  Select(1);
  EXPECT_EQ(shell_.ActiveWindow, 1) << "left for the caller";
  const WindowSlot& top = shell_.windows[3];
  EXPECT_EQ(top.title, "w1");
  EXPECT_EQ(top.scriptSlot, 1);
  EXPECT_EQ(top.kind, 0);
  EXPECT_EQ(top.textX, 10);
  EXPECT_EQ(top.x, 100);
  EXPECT_EQ(shell_.windows[1].title, "w3");
  EXPECT_EQ(shell_.windows[1].scriptSlot, 3);
  EXPECT_EQ(shell_.windows[1].x, 200);
  EXPECT_EQ(shell_.windows[2].title, "w2");
  EXPECT_EQ(shell_.windows[2].x, 150);
  // Window 1 is drawn whole on top, with the line its script drew before it was covered.
  EXPECT_EQ(pc_.vga.ReadPixel(100 + 200, 100 + 100), 10);
  EXPECT_EQ(pc_.vga.ReadPixel(100 + 300, 100 + 100), 10);
  EXPECT_EQ(ScreenPixels(100, 100, 321, 201), FilePixels("front 3", 321, 201));
  // Window 3 shows below and right of window 1; window 2 only in the strip between.
  EXPECT_EQ(pc_.vga.ReadPixel(200 + 300, 200 + 100), 12) << "window 3's line";
  EXPECT_EQ(pc_.vga.ReadPixel(150 + 300, 150 + 1), 15) << "window 2's white top edge";
  EXPECT_EQ(ScreenPixels(0, 0, 100, 480), DesktopPixels(0, 0, 100, 480));
  ExpectBuffersIdle();
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), -1);
}

TEST_F(Stacking, SelectingTheTopWindowChangesNothing) {
  OpenThree();
  const std::vector<uint8_t> screen = Screen();
  std::vector<std::vector<uint8_t>> files;
  for (int i = 1; i <= 3; ++i) {
    files.push_back(FileBytes("back " + std::to_string(i)));
    files.push_back(FileBytes("front " + std::to_string(i)));
  }
  for (int n : {3, 0, 4}) {
    Select(n);
    EXPECT_EQ(Screen(), screen) << n;
    EXPECT_EQ(shell_.windows[3].title, "w3");
  }
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(FileBytes("back " + std::to_string(i)), files[static_cast<size_t>(2 * i - 2)]);
    EXPECT_EQ(FileBytes("front " + std::to_string(i)), files[static_cast<size_t>(2 * i - 1)]);
  }
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), -1);
}

TEST_F(Stacking, TheDesktopUnderTheWindowsStaysAfterAnySelections) {
  OpenThree();
  for (int n : {1, 2, 1, 3, 2, 2, 1}) Select(n);
  for (int i = 3; i >= 1; --i) {
    shell_.ActiveWindow = static_cast<int16_t>(i);
    CloseActiveWindow(shell_);
  }
  EXPECT_EQ(shell_.WindowCount, 0);
  EXPECT_EQ(ScreenPixels(0, 0, 640, 480), DesktopPixels(0, 0, 640, 480));
}

TEST_F(Stacking, EveryOrderRepaintsFromTheFrontImages) {
  OpenThree();
  Select(2);  // order now 1, 3, 2
  EXPECT_EQ(shell_.windows[3].title, "w2");
  EXPECT_EQ(shell_.windows[2].title, "w3");
  Select(1);  // order now 2, 3, 1
  EXPECT_EQ(shell_.windows[3].title, "w1");
  EXPECT_EQ(shell_.windows[1].title, "w2");
  // Each window's front image is the window it now names: its line in its own colour.
  for (int n = 1; n <= 3; ++n) {
    const int owner = shell_.windows[static_cast<size_t>(n)].scriptSlot;
    EXPECT_EQ(FilePixels("front " + std::to_string(n), 321, 201)[100 * 321 + 300], 9 + owner) << n;
  }
  EXPECT_EQ(ScreenPixels(100, 100, 321, 201), FilePixels("front 3", 321, 201));
}

}  // namespace
}  // namespace velm::testing
