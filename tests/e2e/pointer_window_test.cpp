// Windows opened by a boot script and moved, selected and closed with replayed presses, on the
// whole shell run headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture_drive.h"

namespace velm::testing {
namespace {

// Start-up takes about 12 virtual seconds; the boot script's windows are open soon after.
constexpr double kOpen = 14.0;
constexpr int kTitleYellow = 14;
constexpr int kFaceGrey = 7;

std::string At(double t, const std::string& command) {
  return std::to_string(t) + " " + command + "\n";
}

// A press held half a second: a drag reads the buttons once a pass, every 0.3 s, so a quick
// click may fall between two reads.
std::string Hold(double t, int x, int y) {
  return At(t, "move " + std::to_string(x) + " " + std::to_string(y)) + At(t, "down left") +
         At(t + 0.5, "up left");
}

class PointerWindowTest : public ::testing::Test {
 protected:
  // A boot script that opens grey windows at (100, 100) (cascaded by the shell) and then spins.
  void Boot(int windows) {
    drive.WriteStandard();
    std::vector<std::string> lines = {"rem Velm_file boot"};
    for (int i = 0; i < windows; ++i) lines.push_back("newwin 1 100 100 w" + std::to_string(i + 1));
    lines.push_back("spin");
    lines.push_back("goto spin");
    drive.WriteLines("system/boot.BAS", lines);
  }

  // Colour of the bare desktop (no wallpaper, no icons).
  static int Desktop(const Pc& pc) { return pc.vga.ReadPixel(630, 470); }

  FixtureDrive drive;
};

TEST_F(PointerWindowTest, BootScriptWindowIsOpenAndActive) {
  Boot(1);
  ShellRun run(drive.Root(), At(kOpen, "quit"));
  EXPECT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  ASSERT_EQ(shell.WindowCount, 1);
  EXPECT_EQ(shell.ActiveWindow, 1);
  EXPECT_EQ(shell.CurrentSlot, 1);
  EXPECT_EQ(shell.windows[1].x, 100);
  EXPECT_EQ(run.pc().vga.ReadPixel(300, 110), kTitleYellow);
}

TEST_F(PointerWindowTest, DragCarriesTheWindowUntilTheNextPress) {
  Boot(1);
  ShellRun run(drive.Root(), At(kOpen, "click left 150 110") + At(kOpen + 1, "move 250 210") +
                                 Hold(kOpen + 2, 250, 210) + At(kOpen + 4, "quit"));
  EXPECT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  const Vga& vga = run.pc().vga;
  EXPECT_EQ(shell.windows[1].x, 200);
  EXPECT_EQ(shell.windows[1].y, 200);
  EXPECT_EQ(shell.ActiveWindow, 1);
  EXPECT_EQ(shell.CurrentSlot, 1);
  EXPECT_EQ(vga.ReadPixel(400, 210), kTitleYellow);
  EXPECT_EQ(vga.ReadPixel(450, 300), kFaceGrey);
  for (const auto& [x, y] : {std::pair{110, 110}, std::pair{190, 190}, std::pair{410, 150}}) {
    EXPECT_EQ(vga.ReadPixel(x, y), Desktop(run.pc())) << x << ", " << y;
  }
}

TEST_F(PointerWindowTest, DraggedWindowStaysOnTheScreen) {
  Boot(1);
  ShellRun run(drive.Root(), At(kOpen, "click left 150 110") + At(kOpen + 1, "move 0 0") +
                                 At(kOpen + 2, "move 639 479") + At(kOpen + 3, "move 600 400") +
                                 Hold(kOpen + 4, 600, 400) + At(kOpen + 6, "quit"));
  double leftTopSeenAt = 0.0;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    if (leftTopSeenAt == 0.0 && shell.WindowCount == 1 && shell.windows[1].x == 0 &&
        shell.windows[1].y == 0)
      leftTopSeenAt = pc.clock.Elapsed();
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_GT(leftTopSeenAt, kOpen + 1);
  // At the bottom right corner the window stopped at (319, 279); then it moved by (-39, -79).
  EXPECT_EQ(run.shell().windows[1].x, 280);
  EXPECT_EQ(run.shell().windows[1].y, 200);
  EXPECT_EQ(run.pc().vga.ReadPixel(590, 210), kTitleYellow);
}

TEST_F(PointerWindowTest, RightPressOnTheTitleBarClosesTheWindowAndFreesItsScript) {
  Boot(1);
  ShellRun run(drive.Root(), At(kOpen, "click right 150 110") + At(kOpen + 1, "key Escape"));
  int desktopAt200 = -1;
  int desktop = -2;
  int16_t windows = -1;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    if (pc.clock.Elapsed() > kOpen + 0.8 && windows < 0) {
      windows = shell.WindowCount;
      desktopAt200 = pc.vga.ReadPixel(200, 200);
      desktop = Desktop(pc);
    }
  });
  EXPECT_EQ(run.Run(), 0) << "Escape with no window active ends the shell";
  const Shell& shell = run.shell();
  EXPECT_EQ(windows, 0);
  EXPECT_EQ(desktopAt200, desktop);
  EXPECT_EQ(shell.ActiveWindow, 0);
  EXPECT_EQ(shell.CurrentSlot, 0);
  EXPECT_EQ(shell.ScriptCount, 0);
  EXPECT_EQ(shell.scripts[1].lineCount, 0);
  EXPECT_EQ(shell.windows[1].scriptSlot, 0);
}

TEST_F(PointerWindowTest, DesktopPressDeactivatesAndEscapeThenEndsTheShell) {
  Boot(1);
  ShellRun run(drive.Root(), At(kOpen, "click left 500 450") + At(kOpen + 2, "key Escape"));
  int16_t counterAt = -1;
  int16_t counterLater = -2;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    const double t = pc.clock.Elapsed();
    if (t > kOpen + 1.0 && counterAt < 0) counterAt = shell.scripts[1].programCounter;
    if (t > kOpen + 1.9 && t < kOpen + 2.0) counterLater = shell.scripts[1].programCounter;
  });
  EXPECT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  EXPECT_EQ(shell.ActiveWindow, 0);
  EXPECT_EQ(shell.CurrentSlot, 0);
  EXPECT_EQ(shell.WindowCount, 1) << "the shell ended with the window still open";
  EXPECT_EQ(counterLater, counterAt) << "no script runs while the desktop has the focus";
}

TEST_F(PointerWindowTest, BodyPressSelectsTheWindowAgain) {
  Boot(1);
  ShellRun run(drive.Root(), At(kOpen, "click left 500 450") + At(kOpen + 1, "click left 200 200") +
                                 At(kOpen + 2, "quit"));
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.shell().ActiveWindow, 1);
  EXPECT_EQ(run.shell().CurrentSlot, 1);
}

TEST_F(PointerWindowTest, PressHeldAfterTheDragStartsANewOne) {
  Boot(1);
  // The second press is held for three seconds: each pass of the main loop hands it on again,
  // and each new drag blackens the window's face by its first exclusive-or. The drag running
  // when the button comes up may go on (sticky); the press at +6 puts the window down.
  ShellRun run(drive.Root(), At(kOpen, "click left 150 110") + At(kOpen + 2, "down left") +
                                 At(kOpen + 5, "up left") + Hold(kOpen + 6, 150, 110) +
                                 At(kOpen + 9, "quit"));
  double lastBlack = 0.0;
  run.SetProbe([&](Pc& pc, Shell&) {
    if (pc.vga.ReadPixel(110, 200) == 0) lastBlack = pc.clock.Elapsed();
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_GT(lastBlack, kOpen + 4.0);
  EXPECT_LT(lastBlack, kOpen + 7.5);
  EXPECT_EQ(run.shell().windows[1].x, 100);
  EXPECT_EQ(run.pc().vga.ReadPixel(110, 200), kFaceGrey);
}

TEST_F(PointerWindowTest, RightPressOnALowerTitleBarBringsItUpThenClosesIt) {
  Boot(2);  // w1 at (100, 100), w2 cascaded to (150, 150) over it
  ShellRun run(drive.Root(), At(kOpen, "click right 120 110") + At(kOpen + 2, "quit"));
  EXPECT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  const Vga& vga = run.pc().vga;
  ASSERT_EQ(shell.WindowCount, 1);
  EXPECT_EQ(shell.ActiveWindow, 1);
  EXPECT_EQ(shell.windows[1].title, "w2");
  EXPECT_EQ(shell.windows[1].x, 150);
  EXPECT_EQ(vga.ReadPixel(130, 140), Desktop(run.pc()));
  EXPECT_EQ(vga.ReadPixel(400, 110), Desktop(run.pc()));
  EXPECT_EQ(vga.ReadPixel(400, 160), kTitleYellow);
  EXPECT_EQ(vga.ReadPixel(200, 130), Desktop(run.pc()));
  EXPECT_EQ(vga.ReadPixel(160, 300), kFaceGrey) << "the window below shows whole";
}

TEST_F(PointerWindowTest, LeftPressOnALowerWindowBringsItToTheFront) {
  Boot(2);
  ShellRun run(drive.Root(), At(kOpen, "click left 120 200") + At(kOpen + 2, "quit"));
  EXPECT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  const Vga& vga = run.pc().vga;
  ASSERT_EQ(shell.WindowCount, 2);
  EXPECT_EQ(shell.ActiveWindow, 2);
  EXPECT_EQ(shell.windows[2].title, "w1");
  EXPECT_EQ(shell.windows[1].title, "w2");
  // Where they overlap, w1 is on top now: its title bar shows at (300, 110) and its face at
  // (300, 280), inside w2's rectangle.
  EXPECT_EQ(vga.ReadPixel(300, 110), kTitleYellow);
  EXPECT_EQ(vga.ReadPixel(300, 160), kFaceGrey) << "w2's title bar is covered";
  EXPECT_EQ(vga.ReadPixel(300, 280), kFaceGrey);
  EXPECT_EQ(vga.ReadPixel(460, 160), kTitleYellow) << "w2's title bar beside w1";
}

TEST_F(PointerWindowTest, BothButtonsOnlyClick) {
  Boot(1);
  ShellRun run(drive.Root(), At(kOpen - 0.5, "move 150 110") + At(kOpen, "down left") +
                                 At(kOpen, "down right") + At(kOpen + 0.05, "up left") +
                                 At(kOpen + 0.05, "up right") + At(kOpen + 1, "quit"));
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.shell().WindowCount, 1);
  EXPECT_EQ(run.shell().ActiveWindow, 1);
  EXPECT_EQ(run.shell().windows[1].x, 100);
}

}  // namespace
}  // namespace velm::testing
