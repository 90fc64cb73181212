// Picking a window up by its title bar: it follows the pointer until the next press, stays on
// the screen, and leaves the desktop under it intact.
#include <gtest/gtest.h>

#include "pointer_fixture.h"
#include "support/case_name.h"

namespace velm::testing {
namespace {

class DragTest : public PointerFixture {
 protected:
  // Window 1 at (200, 150) owned by slot 3, active.
  void SetUp() override {
    AddWindow(1, 200, 150, 3);
    shell_.ActiveWindow = 1;
    shell_.CurrentSlot = 3;
  }

  // The back image file of window 1 holds the desktop under its rectangle now.
  void ExpectBackFileIsTheDesktopUnder(int x, int y) {
    ImageBuffer image(pc_.vga.ImageWords(321, 201));
    pc_.LoadImageFile(ImagePath("back", 1), image);
    Vga scratch;
    scratch.SetScreenMode(12);
    ASSERT_TRUE(scratch.PutImage(0, 0, image, PutMode::Replace));
    int wrong = 0;
    for (int py = 0; py <= 200; ++py) {
      for (int px = 0; px <= 320; ++px) {
        if (x + px > 639 || y + py > 479) continue;
        if (scratch.ReadPixel(px, py) != DesktopColour(x + px, y + py)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(DragTest, WindowFollowsThePointerWithoutAButtonUntilTheNextPress) {
  ClickThen(300, 160, 1,
            {{0.5, "move 350 200"}, {1.2, "move 330 230"}, {2.0, "down left"}, {2.5, "up left"}});
  const MouseStateValues m = Press(300, 160, 1);
  EXPECT_EQ(shell_.windows[1].x, 230);
  EXPECT_EQ(shell_.windows[1].y, 220);
  EXPECT_EQ(shell_.windows[1].width, 320);
  EXPECT_EQ(shell_.windows[1].height, 200);
  EXPECT_EQ(m.x, 330);
  EXPECT_EQ(m.y, 230);
  EXPECT_EQ(m.buttons, 1) << "the press that ended the drag";
  EXPECT_EQ(shell_.ActiveWindow, 1);
  EXPECT_EQ(shell_.CurrentSlot, 3);
  ExpectScreen({{230, 220}});
  ExpectBackFileIsTheDesktopUnder(230, 220);
  EXPECT_EQ(shell_.BackImage.size(), 1u);
  EXPECT_EQ(shell_.FrontImage.size(), 1u);
}

TEST_F(DragTest, IdleStartIsTheEndOfTheDrag) {
  ClickThen(300, 160, 1, {{0.5, "move 310 170"}, {2.0, "down left"}});
  shell_.idleStart = 0.0f;
  const float before = pc_.TimerSeconds();
  Press(300, 160, 1);
  EXPECT_GT(shell_.idleStart, before + 2.0f);
  EXPECT_LT(shell_.idleStart, pc_.TimerSeconds());
}

struct ClampCase {
  int toX;
  int toY;
  int mode;  // configuration line 1
  int x;
  int y;
};

class DragClampTest : public DragTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(DragClampTest, WindowCannotLeaveTheScreen) {
  const ClampCase c = GetParam();
  shell_.screenMode = static_cast<int16_t>(c.mode);
  ClickThen(
      300, 160, 1,
      {{0.5, "move " + std::to_string(c.toX) + " " + std::to_string(c.toY)}, {1.5, "down left"}});
  Press(300, 160, 1);
  EXPECT_EQ(shell_.windows[1].x, c.x);
  EXPECT_EQ(shell_.windows[1].y, c.y);
  if (c.x + 320 <= 639 && c.y + 200 <= 479) ExpectScreen({{c.x, c.y}});
}

INSTANTIATE_TEST_SUITE_P(
    Edges, DragClampTest,
    ::testing::Values(ClampCase{0, 0, 12, 0, 0}, ClampCase{50, 160, 12, 0, 150},
                      ClampCase{300, 0, 12, 200, 0}, ClampCase{639, 479, 12, 319, 279},
                      ClampCase{419, 289, 12, 319, 279}, ClampCase{418, 288, 12, 318, 278},
                      ClampCase{639, 479, 13, 539, 469}, ClampCase{0, 0, 13, 0, 0}),
    [](const auto& testCase) {
      return "To_" + std::to_string(testCase.param.toX) + "_" + std::to_string(testCase.param.toY) +
             "_Mode" + std::to_string(testCase.param.mode);
    });

TEST_F(DragTest, ClampedMovesAreMeasuredFromThePointerNotTheWindow) {
  // Far left the window stops at 0; coming back right it moves by the pointer's movement.
  ClickThen(300, 160, 1, {{0.5, "move 0 160"}, {1.2, "move 100 160"}, {2.0, "down left"}});
  Press(300, 160, 1);
  EXPECT_EQ(shell_.windows[1].x, 100);
  EXPECT_EQ(shell_.windows[1].y, 150);
  ExpectScreen({{100, 150}});
}

TEST_F(DragTest, ButtonHeldFromTheStartEndsAfterTheFirstPass) {
  Input({{0.0, "move 300 160"}, {0.0, "down left"}, {0.1, "move 320 170"}, {1.5, "move 400 300"}});
  pc_.Poll();
  const double start = pc_.clock.Elapsed();
  const MouseStateValues m = Press(300, 160, 1);
  EXPECT_LT(pc_.clock.Elapsed() - start, 1.2) << "first wait, one pass, final wait";
  EXPECT_EQ(shell_.windows[1].x, 220);
  EXPECT_EQ(shell_.windows[1].y, 160);
  EXPECT_EQ(m.buttons, 1);
  ExpectScreen({{220, 160}});
  ExpectBackFileIsTheDesktopUnder(220, 160);
}

TEST_F(DragTest, PressStillHeldAfterTheDragStartsANewOne) {
  // The press puts the window down at the end of the wait it comes in; the move comes while the
  // second drag, which the held press starts, is on.
  ClickThen(300, 160, 1, {{0.5, "move 310 170"}, {1.5, "down left"}, {2.1, "move 330 190"}});
  MouseStateValues m = Press(300, 160, 1);
  EXPECT_EQ(shell_.windows[1].x, 210);
  ASSERT_EQ(m.buttons, 1);
  // The main loop hands the held press on: on the title bar it is a new drag, ended at once.
  m = Press(m.x, m.y, m.buttons);
  EXPECT_EQ(shell_.windows[1].x, 230);
  EXPECT_EQ(shell_.windows[1].y, 180);
  ExpectScreen({{230, 180}});
}

class ShortClickTest : public DragTest, public ::testing::WithParamInterface<double> {};

// A click of 0.1 s, wherever it falls in the drag's 0.3 s waits, puts the window down; a later
// move no longer takes it along. A long press at the end would end a drag that missed the click.
TEST_P(ShortClickTest, PutsTheDraggedWindowDown) {
  const double at = 1.0 + GetParam();
  ClickThen(300, 160, 1,
            {{0.5, "move 310 170"},
             {at, "down left"},
             {at + 0.1, "up left"},
             {2.5, "move 400 300"},
             {4.0, "down left"},
             {4.5, "up left"}});
  Press(300, 160, 1);
  EXPECT_EQ(shell_.windows[1].x, 210);
  EXPECT_EQ(shell_.windows[1].y, 160);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ShortClickTest,
                         ::testing::Values(0.0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3),
                         [](const ::testing::TestParamInfo<double>& offset) {
                           return "At" + std::to_string(offset.index);
                         });

TEST_F(DragTest, StandingStillTheRectangleAlternatesBetweenBlackAndTheWindow) {
  ClickThen(300, 160, 1, {{3.0, "down left"}});
  std::vector<int> seen;  // colour at a point of the face, each time it changes
  host_->probe = [&](Pc& pc) {
    const int colour = pc.vga.ReadPixel(250, 300);
    if (seen.empty() || seen.back() != colour) seen.push_back(colour);
  };
  Press(300, 160, 1);
  host_->probe = nullptr;
  ASSERT_GE(seen.size(), 4u);
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i % 2 == 0 ? kFace : 0) << i;
  EXPECT_EQ(seen.back(), kFace);
  ExpectScreen({{200, 150}});
}

TEST_F(DragTest, AfterAMoveTheRectangleAlternatesBetweenTheMixAndTheBareDesktop) {
  ClickThen(300, 160, 1, {{0.5, "move 316 160"}, {3.0, "down left"}});
  std::vector<int> seen;
  const int desktop = DesktopColour(300, 300);
  host_->probe = [&](Pc& pc) {
    if (pc.clock.Elapsed() < 1.5 || pc.clock.Elapsed() >= 3.0) return;
    const int colour = pc.vga.ReadPixel(300, 300);
    if (seen.empty() || seen.back() != colour) seen.push_back(colour);
  };
  Press(300, 160, 1);
  host_->probe = nullptr;
  ASSERT_GE(seen.size(), 3u);
  for (int colour : seen) {
    EXPECT_TRUE(colour == desktop || colour == (desktop ^ kFace)) << colour;
  }
  ExpectScreen({{216, 150}});
}

TEST_F(DragTest, PointerNeverLandsInTheWindowPicturesAndIsShownAgain) {
  ClickThen(300, 160, 1, {{0.5, "move 350 200"}, {1.5, "down left"}});
  pc_.mouse.Show();  // drawn at (300, 160), on the title bar
  ASSERT_TRUE(pc_.mouse.Visible());
  int during = 99;
  host_->probe = [&](Pc& pc) {
    if (pc.clock.Elapsed() > 0.9 && pc.clock.Elapsed() < 1.0) during = pc.mouse.VisibilityCounter();
  };
  Press(300, 160, 1);
  host_->probe = nullptr;
  EXPECT_EQ(during, -1) << "hidden during the drag";
  EXPECT_TRUE(pc_.mouse.Visible());
  pc_.mouse.Hide();
  ExpectScreen({{250, 190}});
  ExpectBackFileIsTheDesktopUnder(250, 190);
}

TEST_F(DragTest, NoWindowActiveTitleBarPressDoesNotDrag) {
  shell_.ActiveWindow = 0;
  shell_.CurrentSlot = 0;
  ClickThen(300, 160, 1, {{0.5, "move 350 200"}, {1.5, "down left"}});
  Press(300, 160, 1);
  EXPECT_EQ(shell_.windows[1].x, 200);
  EXPECT_EQ(shell_.ActiveWindow, 0);
  ExpectScreen({{200, 150}});
}

}  // namespace
}  // namespace velm::testing
