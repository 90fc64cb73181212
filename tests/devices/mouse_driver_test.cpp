#include "platform/devices/mouse_driver.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/devices/clock.h"
#include "platform/display/vga.h"
#include "support/case_name.h"

namespace velm {
namespace {

ImageBuffer Capture(const Vga& vga, int x1, int y1, int x2, int y2) {
  ImageBuffer image(vga.ImageWords(x2 - x1 + 1, y2 - y1 + 1));
  EXPECT_TRUE(vga.CaptureRect(x1, y1, x2, y2, image));
  return image;
}

// A screen that is not one colour, so a block put back in the wrong place would show.
void PaintPattern(Vga& vga) {
  for (int y = 0; y < vga.Height(); ++y) {
    for (int x = 0; x < vga.Width(); ++x) vga.DrawPixel(x, y, (x / 3 + y / 5) % 14 + 1);
  }
}

// A clock that stands still unless a test moves it.
Clock StillClock() {
  return Clock::Virtual(12.0 * 3600.0, CalendarDate{});
}

class MouseDriverTest : public ::testing::Test {
 protected:
  MouseDriverTest() : mouse_(vga_, clock_) { vga_.SetScreenMode(12); }
  Clock clock_ = StillClock();
  Vga vga_;
  MouseDriver mouse_;
};

TEST_F(MouseDriverTest, ResetAnswersMinusOneWithTheDriverAndZeroWithout) {
  EXPECT_EQ(mouse_.Reset(), -1);
  mouse_.SetInstalled(false);
  EXPECT_EQ(mouse_.Reset(), 0);
  EXPECT_FALSE(mouse_.Installed());
}

TEST_F(MouseDriverTest, ResetHidesCentresAndClearsTheButtons) {
  mouse_.Reset();
  mouse_.Show();
  mouse_.MoveTo(10, 10);
  mouse_.SetButtons(3);
  mouse_.Reset();
  EXPECT_EQ(mouse_.VisibilityCounter(), -1);
  EXPECT_FALSE(mouse_.Visible());
  const MouseReading r = mouse_.Status();
  EXPECT_EQ(r.x, 320);
  EXPECT_EQ(r.y, 240);
  EXPECT_EQ(r.buttons, 0);
}

struct CentreCase {
  int mode;
  int x;
  int y;
};

class MouseCentreTest : public ::testing::TestWithParam<CentreCase> {};

TEST_P(MouseCentreTest, ResetCentresInTheMode) {
  Vga vga;
  vga.SetScreenMode(GetParam().mode);
  const Clock clock = StillClock();
  MouseDriver mouse(vga, clock);
  mouse.Reset();
  EXPECT_EQ(mouse.Status().x, GetParam().x);
  EXPECT_EQ(mouse.Status().y, GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(Modes, MouseCentreTest,
                         ::testing::Values(CentreCase{12, 320, 240}, CentreCase{13, 320, 100},
                                           CentreCase{0, 320, 96}),
                         [](const auto& testCase) {
                           return "Mode" + std::to_string(testCase.param.mode);
                         });

// Show and hide sequences and what follows: 's' show, 'h' hide.
struct CounterCase {
  const char* calls;
  int counter;
};

class MouseCounterTest : public MouseDriverTest,
                         public ::testing::WithParamInterface<CounterCase> {};

TEST_P(MouseCounterTest, HidesAndShowsNest) {
  mouse_.Reset();
  for (const char* c = GetParam().calls; *c != '\0'; ++c) {
    if (*c == 's') mouse_.Show();
    if (*c == 'h') mouse_.Hide();
  }
  EXPECT_EQ(mouse_.VisibilityCounter(), GetParam().counter);
  EXPECT_EQ(mouse_.Visible(), GetParam().counter == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, MouseCounterTest,
    ::testing::Values(CounterCase{"", -1}, CounterCase{"s", 0},
                      CounterCase{"ss", 0},  // never above 0
                      CounterCase{"ssh", -1}, CounterCase{"shh", -2}, CounterCase{"shhs", -1},
                      CounterCase{"shhss", 0}, CounterCase{"h", -2}, CounterCase{"hs", -1},
                      CounterCase{"hss", 0}, CounterCase{"shshs", 0}, CounterCase{"shhhsss", 0}),
    [](const auto& testCase) {
      return std::string("Calls_") + ::velm::testing::CaseName(testCase.param.calls);
    });

TEST_F(MouseDriverTest, WithoutADriverNothingShows) {
  mouse_.SetInstalled(false);
  mouse_.Reset();
  mouse_.Show();
  EXPECT_FALSE(mouse_.Visible());
  mouse_.MoveTo(100, 100);
  EXPECT_EQ(vga_.ReadPixel(101, 102), 0);
  const MouseReading r = mouse_.Status();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
}

struct RangeCase {
  int mode;
  int inX, inY;
  int outX, outY;
};

class MouseRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(MouseRangeTest, StatusStaysInTheModesRange) {
  const RangeCase& c = GetParam();
  Vga vga;
  vga.SetScreenMode(c.mode);
  const Clock clock = StillClock();
  MouseDriver mouse(vga, clock);
  mouse.Reset();
  mouse.MoveTo(c.inX, c.inY);
  EXPECT_EQ(mouse.Status().x, c.outX);
  EXPECT_EQ(mouse.Status().y, c.outY);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MouseRangeTest,
    ::testing::Values(RangeCase{12, 0, 0, 0, 0}, RangeCase{12, 639, 479, 639, 479},
                      RangeCase{12, 1000, 1000, 639, 479}, RangeCase{12, -5, -7, 0, 0},
                      RangeCase{12, 321, 123, 321, 123}, RangeCase{13, 1000, 1000, 638, 199},
                      RangeCase{13, 321, 150, 320, 150}, RangeCase{13, 639, 199, 638, 199},
                      RangeCase{13, -1, -1, 0, 0}, RangeCase{0, 1000, 1000, 632, 192},
                      RangeCase{0, 13, 13, 8, 8}, RangeCase{0, 639, 199, 632, 192},
                      RangeCase{0, -3, 7, 0, 0}),
    [](const auto& testCase) {
      return "Mode" + std::to_string(testCase.param.mode) + "_" +
             ::velm::testing::CaseNumber(testCase.param.inX) + "_" +
             ::velm::testing::CaseNumber(testCase.param.inY);
    });

// The position is kept between reads: a mode change or a move must still show in the next one.
TEST_F(MouseDriverTest, StatusFollowsModeChangesAndMovesBetweenReads) {
  mouse_.Reset();
  mouse_.MoveTo(639, 479);
  EXPECT_EQ(mouse_.Status().x, 639);
  vga_.SetScreenMode(13);
  EXPECT_EQ(mouse_.Status().x, 638);
  EXPECT_EQ(mouse_.Status().y, 199);
  vga_.SetScreenMode(0);
  EXPECT_EQ(mouse_.Status().x, 632);
  EXPECT_EQ(mouse_.Status().y, 192);
  vga_.SetScreenMode(12);
  EXPECT_EQ(mouse_.Status().y, 479);
  mouse_.MoveTo(100, 50);
  EXPECT_EQ(mouse_.Status().x, 100);
  EXPECT_EQ(mouse_.Status().y, 50);
  mouse_.Reset();
  EXPECT_EQ(mouse_.Status().x, 320);
  EXPECT_EQ(mouse_.Status().y, 240);
}

struct PixelCase {
  int mode;
  int px, py;
  int x, y;
};

class MousePixelTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(MousePixelTest, ScreenPixelsBecomeDriverUnits) {
  const PixelCase& c = GetParam();
  Vga vga;
  vga.SetScreenMode(c.mode);
  const Clock clock = StillClock();
  MouseDriver mouse(vga, clock);
  mouse.Reset();
  mouse.MoveToPixel(c.px, c.py);
  EXPECT_EQ(mouse.Status().x, c.x);
  EXPECT_EQ(mouse.Status().y, c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MousePixelTest,
    ::testing::Values(PixelCase{12, 100, 50, 100, 50}, PixelCase{12, 700, 500, 639, 479},
                      PixelCase{13, 100, 50, 200, 50}, PixelCase{13, 319, 199, 638, 199},
                      PixelCase{13, 400, 300, 638, 199},
                      PixelCase{0, 100, 50, 96, 24},  // column 12, row 3 of a 640 x 400 frame
                      PixelCase{0, 639, 399, 632, 192}, PixelCase{0, -20, -20, 0, 0},
                      PixelCase{12, -2000000000, 2000000000, 0, 479}),
    [](const auto& testCase) {
      return "Mode" + std::to_string(testCase.param.mode) + "_" +
             ::velm::testing::CaseNumber(testCase.param.px) + "_" +
             ::velm::testing::CaseNumber(testCase.param.py);
    });

TEST_F(MouseDriverTest, ButtonsAreReported) {
  mouse_.Reset();
  mouse_.SetButtons(2);
  EXPECT_EQ(mouse_.Status().buttons, 2);
  mouse_.SetButtons(1 | 2);
  EXPECT_EQ(mouse_.Status().buttons, 3);
}

TEST_F(MouseDriverTest, AShownPointerIsInVideoMemoryWithItsTipAtThePosition) {
  vga_.FillBox(0, 0, 639, 479, 3);
  mouse_.Reset();
  mouse_.MoveTo(200, 100);
  const ImageBuffer before = Capture(vga_, 190, 90, 230, 130);
  mouse_.Show();
  const ImageBuffer shown = Capture(vga_, 190, 90, 230, 130);
  EXPECT_NE(shown, before);
  EXPECT_EQ(vga_.ReadPixel(200, 100), 0);   // the outline at the tip
  EXPECT_EQ(vga_.ReadPixel(201, 103), 15);  // inside the arrow
  EXPECT_EQ(vga_.ReadPixel(199, 100), 3);   // left of the tip: untouched
  EXPECT_EQ(vga_.ReadPixel(215, 100), 3);   // the arrow leans right: its top row is one pixel
  mouse_.Hide();
  EXPECT_EQ(Capture(vga_, 190, 90, 230, 130), before);
}

TEST_F(MouseDriverTest, ShowingTwiceDrawsOnceAndOneHideErases) {
  PaintPattern(vga_);
  const ImageBuffer before = Capture(vga_, 0, 0, 639, 479);
  mouse_.Reset();
  mouse_.Show();
  mouse_.Show();
  mouse_.Hide();
  EXPECT_EQ(Capture(vga_, 0, 0, 639, 479), before);
}

TEST_F(MouseDriverTest, NestedHidesKeepThePointerOffTheScreen) {
  PaintPattern(vga_);
  const ImageBuffer before = Capture(vga_, 0, 0, 639, 479);
  mouse_.Reset();
  mouse_.Show();
  mouse_.Hide();
  mouse_.Hide();
  mouse_.Show();  // still -1
  EXPECT_EQ(Capture(vga_, 0, 0, 639, 479), before);
  mouse_.MoveTo(10, 10);
  EXPECT_EQ(Capture(vga_, 0, 0, 639, 479), before);
  mouse_.Show();
  EXPECT_NE(Capture(vga_, 0, 0, 639, 479), before);
}

TEST_F(MouseDriverTest, MovingPutsBackTheOldBlock) {
  PaintPattern(vga_);
  const ImageBuffer screen = Capture(vga_, 0, 0, 639, 479);
  mouse_.Reset();
  mouse_.MoveTo(100, 100);
  mouse_.Show();
  mouse_.MoveTo(108, 104);  // overlapping the old place
  mouse_.MoveTo(400, 300);
  // Away from the pointer everything is as painted; the pointer sits at its new place.
  Vga reference;
  reference.SetScreenMode(12);
  PaintPattern(reference);
  EXPECT_EQ(Capture(vga_, 0, 0, 399, 479), Capture(reference, 0, 0, 399, 479));
  EXPECT_EQ(vga_.ReadPixel(400, 300), 0);
  EXPECT_EQ(vga_.ReadPixel(401, 303), 15);
  mouse_.Hide();
  EXPECT_EQ(Capture(vga_, 0, 0, 639, 479), screen);
}

TEST_F(MouseDriverTest, ThePointerIsClippedAtTheScreenEdge) {
  PaintPattern(vga_);
  const ImageBuffer screen = Capture(vga_, 0, 0, 639, 479);
  mouse_.Reset();
  mouse_.Show();
  mouse_.MoveTo(639, 479);
  EXPECT_EQ(vga_.ReadPixel(639, 479), 0);
  mouse_.MoveTo(635, 470);
  EXPECT_EQ(vga_.ReadPixel(636, 473), 15);
  mouse_.Hide();
  EXPECT_EQ(Capture(vga_, 0, 0, 639, 479), screen);
}

TEST_F(MouseDriverTest, Mode13DrawsAtHalfTheDriversColumn) {
  vga_.SetScreenMode(13);
  vga_.FillBox(0, 0, 319, 199, 40);
  mouse_.Reset();
  mouse_.MoveTo(200, 50);
  mouse_.Show();
  EXPECT_EQ(vga_.ReadPixel(100, 50), 0);
  EXPECT_EQ(vga_.ReadPixel(101, 53), 15);  // cleared by the screen mask, 15 from the cursor mask
  mouse_.Hide();
  EXPECT_EQ(vga_.ReadPixel(100, 50), 40);
  EXPECT_EQ(vga_.ReadPixel(101, 53), 40);
}

TEST_F(MouseDriverTest, TextModeHasNoPixelPointer) {
  vga_.SetScreenMode(0);
  mouse_.Reset();
  const uint64_t changes = vga_.ChangeCount();
  mouse_.Show();
  mouse_.MoveTo(100, 100);
  EXPECT_TRUE(mouse_.Visible());
  EXPECT_EQ(vga_.ChangeCount(), changes);
}

TEST_F(MouseDriverTest, AModeChangeDropsTheSavedBlock) {
  PaintPattern(vga_);
  mouse_.Reset();
  mouse_.MoveTo(100, 100);
  mouse_.Show();
  vga_.SetScreenMode(13);  // clears the screen; the saved block belongs to mode 12h
  mouse_.Hide();
  for (uint8_t p : vga_.Pixels()) ASSERT_EQ(p, 0);  // nothing of the old mode painted back
}

TEST_F(MouseDriverTest, AVisiblePointerIsRedrawnInTheNewMode) {
  PaintPattern(vga_);
  mouse_.Reset();
  mouse_.MoveTo(100, 100);
  mouse_.Show();
  vga_.SetScreenMode(12);
  mouse_.Refresh();
  EXPECT_TRUE(mouse_.Visible());
  EXPECT_EQ(vga_.ReadPixel(101, 103), 15);  // drawn again on the cleared screen
  mouse_.MoveTo(300, 300);
  EXPECT_EQ(vga_.ReadPixel(101, 103), 0);  // the new block (all 0) came back, not the old one
  mouse_.Hide();
  for (uint8_t p : vga_.Pixels()) ASSERT_EQ(p, 0);
}

TEST_F(MouseDriverTest, MovingAfterAModeChangeDrawsInTheNewMode) {
  mouse_.Reset();
  mouse_.MoveTo(100, 100);
  mouse_.Show();
  vga_.SetScreenMode(13);
  vga_.FillBox(0, 0, 319, 199, 7);
  mouse_.MoveTo(100, 100);  // same place: drawn for mode 13h, at pixel 50
  EXPECT_EQ(vga_.ReadPixel(50, 100), 0);
  mouse_.Hide();
  for (uint8_t p : vga_.Pixels()) ASSERT_EQ(p, 7);
}

TEST_F(MouseDriverTest, APositionOutOfTheNewModesRangeIsClamped) {
  mouse_.Reset();
  mouse_.MoveTo(639, 479);
  vga_.SetScreenMode(13);
  EXPECT_EQ(mouse_.Status().x, 638);
  EXPECT_EQ(mouse_.Status().y, 199);
}

// A step of a button sequence: the clock moves on by `after` seconds, the host reports
// `buttons` (or nothing when it is -1), and the program's status read then gives `expected`
// (or the program does not look, waiting for something else, when it is -1).
struct PressStep {
  double after;
  int buttons;
  int expected;
};

struct PressCase {
  const char* name;
  std::vector<PressStep> steps;
};

class MouseShortPressTest : public ::testing::TestWithParam<PressCase> {};

TEST_P(MouseShortPressTest, EveryPressIsReportedToTheProgram) {
  Vga vga;
  vga.SetScreenMode(12);
  Clock clock = StillClock();
  MouseDriver mouse(vga, clock);
  mouse.Reset();
  int step = 0;
  for (const PressStep& s : GetParam().steps) {
    clock.Advance(s.after);
    if (s.buttons >= 0) mouse.SetButtons(s.buttons);
    if (s.expected >= 0) {
      EXPECT_EQ(mouse.Status().buttons, s.expected) << "step " << step << ", looked at";
      EXPECT_EQ(mouse.RefreshedStatus().buttons, s.expected) << "step " << step;
    }
    ++step;
  }
}

constexpr double kHold = MouseDriver::kShortestPressSeconds;
// Just past the shortest time, clear of rounding in the clock's seconds.
constexpr double kPast = kHold + 1e-6;
constexpr double kDouble = MouseDriver::kDoubleClickSeconds;

INSTANTIATE_TEST_SUITE_P(
    Sequences, MouseShortPressTest,
    ::testing::Values(
        // A tap whose release comes with its press: down until the shortest time is up.
        PressCase{"TapInOnePoll", {{0, 1, 1}, {0, 0, 1}, {kHold - 0.001, -1, 1}, {0.001, -1, 0}}},
        PressCase{"RightTap", {{0, 2, 2}, {0, 0, 2}, {kPast, -1, 0}}},
        // A press held longer is released when the host says so.
        PressCase{"LongPress", {{0, 1, 1}, {0.2, -1, 1}, {0, 0, 0}}},
        PressCase{"ReleaseAtTheShortestTime", {{0, 1, 1}, {kHold, 0, 0}}},
        // Pressed again while its release is held: one press that goes on.
        PressCase{"PressedAgainWhileHeld",
                  {{0, 1, 1}, {0.01, 0, 1}, {0.01, 1, 1}, {0.2, -1, 1}, {0, 0, 0}}},
        // After a held release is over, the next tap is a new press with its own time.
        PressCase{"TwoTaps",
                  {{0, 1, 1}, {0, 0, 1}, {0.1, -1, 0}, {0, 1, 1}, {0, 0, 1}, {kPast, -1, 0}}},
        // A tap of the left button while the right one is held down.
        PressCase{"TapBesideAHeldButton",
                  {{0, 2, 2}, {0.2, 3, 3}, {0, 2, 3}, {kPast, -1, 2}, {0, 0, 0}}},
        // A click of the shortest time while the program waits (a sound, a sleep): the first
        // read after the wait still sees it, the next one its release.
        PressCase{"ClickInsideAWait", {{0, 1, -1}, {kHold, 0, -1}, {0.02, -1, 1}, {0, -1, 0}}},
        PressCase{"TapInsideAWait", {{0, 2, -1}, {0, 0, -1}, {1.0, -1, 2}, {0, -1, 0}}},
        PressCase{"LongPressInsideAWait", {{0, 1, -1}, {1.0, 0, -1}, {1.0, -1, 1}, {0, -1, 0}}},
        // Read soon after it came, the tap is still held for its shortest time.
        PressCase{
            "TapReadEarly",
            {{0, 1, -1}, {0, 0, -1}, {0.01, -1, 1}, {0.02, -1, 1}, {kHold - 0.03 + 1e-6, -1, 0}}},
        // Two clicks in one wait make one.
        PressCase{
            "TwoClicksInsideAWait",
            {{0, 1, -1}, {kHold, 0, -1}, {0.5, 1, -1}, {kHold, 0, -1}, {1, -1, 1}, {0, -1, 0}}},
        // A press the program saw, then a new click before it looked again: the release first,
        // then the new press, each for one read. The double click's time runs from the first
        // press, not from its release.
        PressCase{"ANewClickAfterASeenPress",
                  {{0, 1, 1},
                   {0.1, 0, -1},
                   {1.0, 1, -1},
                   {kHold, 0, -1},
                   {1, -1, 0},
                   {0, -1, 1},
                   {0, -1, 0}}},
        PressCase{"ANewClickSoonAfterTheReleaseOfALongPress",
                  {{0, 1, 1},
                   {0.5, 0, -1},
                   {0.1, 1, -1},
                   {kHold, 0, -1},
                   {0, -1, 0},
                   {0, -1, 1},
                   {0, -1, 0}}},
        // The second press of a double click is part of the first, seen press: not one more.
        PressCase{"DoubleClick",
                  {{0, 1, 1}, {0, 0, -1}, {0.1, 1, -1}, {0, 0, -1}, {kDouble, -1, 0}, {0, -1, 0}}},
        PressCase{"DoubleClickHeldOn",
                  {{0, 1, 1}, {0.05, 0, -1}, {0.1, 1, -1}, {kDouble, -1, 1}, {0, 0, 0}}},
        PressCase{"SecondPressAfterTheDoubleClickTime",
                  {{0, 1, 1},
                   {0.1, 0, -1},
                   {kDouble, 1, -1},
                   {0, 0, -1},
                   {1, -1, 0},
                   {0, -1, 1},
                   {0, -1, 0}}},
        // Quick clicks while the program does not look: the double click's time runs from the
        // seen press, not from the latest press, so the third is a press of its own.
        PressCase{"AThirdQuickPress",
                  {{0, 1, 1},
                   {0, 0, -1},
                   {0.2, 1, -1},
                   {0, 0, -1},
                   {0.2, 1, -1},
                   {0, 0, -1},
                   {1, -1, 0},
                   {0, -1, 1},
                   {0, -1, 0}}},
        // A tap of the left button inside a wait while the right one stays down.
        PressCase{"TapBesideAHeldButtonInsideAWait",
                  {{0, 2, 2}, {0.2, 3, -1}, {0, 2, -1}, {1, -1, 3}, {0, -1, 2}, {0, 0, 0}}}),
    [](const ::testing::TestParamInfo<PressCase>& c) { return std::string(c.param.name); });

// The read after a wait gives an owed press where it happened, however the pointer moved on
// since, so it lands where the user clicked; the next read gives the pointer's place.
TEST_F(MouseDriverTest, AnOwedPressIsReportedWhereItHappened) {
  mouse_.Reset();
  mouse_.MoveTo(100, 110);
  mouse_.SetButtons(2);
  mouse_.SetButtons(0);
  mouse_.MoveTo(300, 400);
  EXPECT_EQ(mouse_.Pointer().x, 300) << "the host's view";
  clock_.Advance(1.0);
  const MouseReading first = mouse_.RefreshedStatus();
  EXPECT_EQ(first.buttons, 2);
  EXPECT_EQ(first.x, 100);
  EXPECT_EQ(first.y, 110);
  const MouseReading second = mouse_.RefreshedStatus();
  EXPECT_EQ(second.buttons, 0);
  EXPECT_EQ(second.x, 300);
  EXPECT_EQ(second.y, 400);
  EXPECT_EQ(mouse_.RefreshedStatus().x, 300) << "and keeps it";
}

// Looking at the status (the host, a test) is no read of the program's: the press stays owed.
TEST_F(MouseDriverTest, LookingAtTheStatusLeavesThePressOwed) {
  mouse_.Reset();
  mouse_.SetButtons(1);
  mouse_.SetButtons(0);
  clock_.Advance(1.0);
  EXPECT_EQ(mouse_.Status().buttons, 1);
  EXPECT_EQ(mouse_.Status().buttons, 1);
  EXPECT_EQ(mouse_.RefreshedStatus().buttons, 1);
  EXPECT_EQ(mouse_.RefreshedStatus().buttons, 0);
}

// A tap's release held back ends with the clock; from then on the reading is kept again, as
// before the tap, instead of being made afresh on every call.
TEST(MouseSteadyReading, IsKeptAgainOnceATapsHeldReleaseIsOver) {
  Vga vga;
  vga.SetScreenMode(12);
  Clock clock = StillClock();
  MouseDriver mouse(vga, clock);
  mouse.Reset();
  mouse.Show();
  mouse.RefreshedStatus();
  ASSERT_NE(mouse.SteadyReading(), nullptr);
  mouse.SetButtons(1);
  mouse.SetButtons(0);
  EXPECT_EQ(mouse.RefreshedStatus().buttons, 1);
  EXPECT_EQ(mouse.SteadyReading(), nullptr) << "kept while the release is held back";
  clock.Advance(kPast);
  EXPECT_EQ(mouse.RefreshedStatus().buttons, 0);
  const MouseReading* kept = mouse.SteadyReading();
  ASSERT_NE(kept, nullptr) << "made afresh on every call after the tap";
  EXPECT_EQ(kept->buttons, 0);
  // The next tap is a press of its own.
  mouse.SetButtons(1);
  mouse.SetButtons(0);
  EXPECT_EQ(mouse.RefreshedStatus().buttons, 1);
}

// A second press soon after a seen one is a double click's only where the first one was: one
// elsewhere (a window picked up and put down at once) is a press of its own, given after the
// release, where it happened.
TEST_F(MouseDriverTest, ASoonSecondPressElsewhereIsAPressOfItsOwn) {
  constexpr int kOff = MouseDriver::kDoubleClickUnits + 1;
  // Just off sideways, just off up, far off both ways.
  for (const MouseReading to :
       {MouseReading{100 + kOff, 100}, MouseReading{100, 100 - kOff}, MouseReading{300, 250}}) {
    SCOPED_TRACE("second press at " + std::to_string(to.x) + ", " + std::to_string(to.y));
    mouse_.Reset();
    mouse_.MoveTo(100, 100);
    mouse_.SetButtons(1);
    mouse_.SetButtons(0);
    ASSERT_EQ(mouse_.RefreshedStatus().buttons, 1);
    clock_.Advance(0.1);
    mouse_.MoveTo(to.x, to.y);
    mouse_.SetButtons(1);
    mouse_.SetButtons(0);
    clock_.Advance(0.2);
    EXPECT_EQ(mouse_.RefreshedStatus().buttons, 0) << "the release of the first press";
    const MouseReading second = mouse_.RefreshedStatus();
    EXPECT_EQ(second.buttons, 1) << "the second press was taken as a double click's";
    EXPECT_EQ(second.x, to.x);
    EXPECT_EQ(second.y, to.y);
    EXPECT_EQ(mouse_.RefreshedStatus().buttons, 0);
  }
  // A few units off the first press is still the same place: a double click.
  mouse_.MoveTo(300 + MouseDriver::kDoubleClickUnits, 250 - MouseDriver::kDoubleClickUnits);
  clock_.Advance(1.0);
  mouse_.SetButtons(1);
  mouse_.SetButtons(0);
  ASSERT_EQ(mouse_.RefreshedStatus().buttons, 1);
  clock_.Advance(0.1);
  mouse_.MoveTo(300, 250);
  mouse_.SetButtons(1);
  mouse_.SetButtons(0);
  clock_.Advance(0.2);
  EXPECT_EQ(mouse_.RefreshedStatus().buttons, 0);
  EXPECT_EQ(mouse_.RefreshedStatus().buttons, 0) << "a double click made two presses";
}

TEST(MouseResetTest, ResetForgetsAHeldRelease) {
  Vga vga;
  vga.SetScreenMode(12);
  const Clock clock = StillClock();
  MouseDriver mouse(vga, clock);
  mouse.Reset();
  mouse.SetButtons(1);
  mouse.SetButtons(0);
  ASSERT_EQ(mouse.Status().buttons, 1);
  mouse.Reset();
  EXPECT_EQ(mouse.Status().buttons, 0);
}

}  // namespace
}  // namespace velm

namespace velm {
namespace {

// Lines and boxes around the pointer, in 16 and 256 colours, with the pointer shown, hidden,
// across a mode change and at the screen's edge: wherever DrawingMayTouch says no, drawing
// without the hiding leaves video memory exactly as hiding, drawing and showing do.
// A screen of the mode with the pattern on it.
const Vga& Painted(int mode) {
  static std::map<int, Vga> screens;
  const auto [at, made] = screens.try_emplace(mode);
  if (made) {
    at->second.SetScreenMode(mode);
    PaintPattern(at->second);
  }
  return at->second;
}

TEST(MouseDrawingMayTouch, DrawingWithoutTheBracketWhereItSaysNoLeavesTheSameScreen) {
  struct State {
    int mode;
    int x;
    int y;
    int hides;  // before the drawing
    bool modeChangedSinceShown;
  };
  const State states[] = {{12, 300, 200, 0, false}, {12, 0, 0, 0, false},
                          {12, 635, 475, 0, false}, {12, 300, 200, 1, false},
                          {13, 300, 100, 0, false}, {13, 638, 199, 0, false},
                          {12, 300, 200, 0, true},  {0, 300, 100, 0, false}};
  int skipped = 0;
  int kept = 0;
  for (const State& state : states) {
    for (int x1 = 262; x1 <= 340; x1 += 11) {
      for (int y1 = 170; y1 <= 230; y1 += 13) {
        for (const auto& [w, h] : {std::pair{0, 0}, {5, 0}, {0, 4}, {12, 30}, {-9, 6}}) {
          const int ox = state.mode == 13 ? x1 / 2 : x1;
          const int oy = state.mode == 13 ? y1 / 2 : y1;
          const int ex = state.x >= 600 ? ox + 300 : ox;  // reach the far corner too
          const int ey = state.y >= 190 ? oy + 270 : oy;
          Clock clock = StillClock();
          Vga bracketed = Painted(state.mode);
          Vga direct = Painted(state.mode);
          MouseDriver one(bracketed, clock);
          MouseDriver two(direct, clock);
          for (auto [vga, mouse] : {std::pair{&bracketed, &one}, {&direct, &two}}) {
            mouse->Reset();
            mouse->MoveTo(state.x, state.y);
            mouse->Show();
            if (state.modeChangedSinceShown) vga->SetScreenMode(state.mode);
            for (int i = 0; i < state.hides; ++i) mouse->Hide();
          }
          const int x2 = ex + w;
          const int y2 = ey + h;
          one.Hide();
          bracketed.DrawBox(ex, ey, x2, y2, 4);
          bracketed.DrawLine(ex, ey, x2, y2, 9);
          one.Show();
          if (two.DrawingMayTouch(ex, ey, x2, y2)) {
            ++kept;
            two.Hide();
            direct.DrawBox(ex, ey, x2, y2, 4);
            direct.DrawLine(ex, ey, x2, y2, 9);
            two.Show();
          } else {
            ++skipped;
            direct.DrawBox(ex, ey, x2, y2, 4);
            direct.DrawLine(ex, ey, x2, y2, 9);
          }
          ASSERT_EQ(bracketed.Pixels(), direct.Pixels())
              << "mode " << state.mode << " pointer " << state.x << "," << state.y << " hides "
              << state.hides << " drawing " << ex << "," << ey << " to " << x2 << "," << y2;
          ASSERT_EQ(one.VisibilityCounter(), two.VisibilityCounter());
        }
      }
    }
  }
  // Both ways were taken, many times.
  EXPECT_GT(skipped, 500);
  EXPECT_GT(kept, 200);
}

}  // namespace
}  // namespace velm
