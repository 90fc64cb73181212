// Clicks with no duration, as a touchpad tap or `xdotool click` gives them: the press and its
// release reach the mouse driver together, and the shell, which reads the buttons once a pass,
// still sees every press; the second press of a double click falls in the wait after the first
// and launches nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/fixture_drive.h"

namespace velm::testing {
namespace {

constexpr double kInLoop = 13.0;

std::string At(double t, const std::string& command) {
  return std::to_string(t) + " " + command + "\n";
}

// A press and its release at the same moment on the first icon.
std::string Tap(double t) {
  return At(t, "down left") + At(t, "up left");
}

class ShortClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive.WriteStandard();
    // Each launch adds a line to \HITS.TXT and ends.
    drive.WriteLines("desk/C.BAS", {"rem Velm_file", "shell \"echo hit>>\\hits.txt\"", "end"});
  }
  int Launches() const {
    std::ifstream in(drive.Root() / "HITS.TXT");
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  }
  FixtureDrive drive;
};

TEST_F(ShortClickTest, TenTapsLaunchTenTimes) {
  std::string replay = At(kInLoop - 1, "move 45 15");
  for (int i = 0; i < 10; ++i) replay += Tap(kInLoop + 2.0 * i);
  ShellRun run(drive.Root(), replay + At(kInLoop + 21, "quit"));
  ASSERT_EQ(run.Run(), 0) << run.Terminal();
  EXPECT_EQ(Launches(), 10);
}

TEST_F(ShortClickTest, ThreeDoubleTapsLaunchThreeTimes) {
  std::string replay = At(kInLoop - 1, "move 45 15");
  for (int i = 0; i < 3; ++i) replay += Tap(kInLoop + 2.0 * i) + Tap(kInLoop + 2.0 * i + 0.1);
  ShellRun run(drive.Root(), replay + At(kInLoop + 7, "quit"));
  ASSERT_EQ(run.Run(), 0) << run.Terminal();
  EXPECT_EQ(Launches(), 3);
}

// The same for presses of ordinary length, the way a hand clicks.
TEST_F(ShortClickTest, OrdinaryClicksAndDoubleClicks) {
  std::string replay = At(kInLoop - 1, "move 45 15");
  replay +=
      At(kInLoop, "click left") + At(kInLoop + 2, "click left") + At(kInLoop + 2.15, "click left");
  ShellRun run(drive.Root(), replay + At(kInLoop + 4, "quit"));
  ASSERT_EQ(run.Run(), 0) << run.Terminal();
  EXPECT_EQ(Launches(), 2);
}

}  // namespace
}  // namespace velm::testing
