// Windows opened on the running shell, enlarged with Tab and closed with Escape, headless.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/mouse_access.h"
#include "support/fixture_drive.h"
#include "windows/window_table.h"

namespace velm::testing {
namespace {

// Start-up takes about 12 virtual seconds; the main loop runs from about 12 s on.
constexpr double kOpen = 13.0;

// std::to_string writes six decimals, so At(13.5, "key Tab") gives "13.500000 key Tab" and a line
// end. Each result is a whole replay line, which is why the tests can join them with +.
std::string At(double t, const std::string& command) {
  return std::to_string(t) + " " + command + "\n";
}

class WindowsEvents : public ::testing::Test {
 protected:
  // A boot script that stays loaded and current: its windows are opened by the probe, as
  // "newwin" would open them for it.
  void SetUp() override {
    drive.WriteStandard();
    // "spin" and "goto spin" form an endless loop, so the script never runs off its end. It is
    // written after the standard files because those include a system/boot.BAS of their own.
    drive.WriteLines("system/boot.BAS", {"rem Velm_file boot", "spin", "goto spin"});
  }

  // Calls `step` once, at the first poll from `t` on.
  static ShellRun::Probe Once(double t, std::function<void(Pc&, Shell&)> step) {
    // The flag is shared because All copies its probes: with a plain bool each copy would keep its
    // own, and a step could run again.
    auto done = std::make_shared<bool>(false);
    return [t, step, done](Pc& pc, Shell& shell) {
      // Polls need not fall exactly on `t`, hence a comparison and not equality. The flag is set
      // before the step, so a step left early by a failed ASSERT is not tried again.
      if (*done || pc.clock.Elapsed() < t) return;
      *done = true;
      step(pc, shell);
    };
  }
  // Several probes in one.
  static ShellRun::Probe All(std::vector<ShellRun::Probe> probes) {
    // Runs the probes in list order on every poll, so when two fall due together the earlier entry
    // acts first.
    return [probes](Pc& pc, Shell& shell) {
      for (const ShellRun::Probe& p : probes) p(pc, shell);
    };
  }
  static void OpenAt(Shell& shell, int x, int y) {
    int16_t wx = static_cast<int16_t>(x);
    int16_t wy = static_cast<int16_t>(y);
    // 320 by 200 is the resolution of mode 13, the mode the enlarged view switches to.
    HandleWindowEvent(shell, "open", 0, wx, wy, 320, 200, "e2e");
  }

  FixtureDrive drive;
};

// Keys go in on the half seconds and probes look on the whole ones: picture at 13.0, Tab at 13.5,
// second picture at 14.0, quit at 14.5. The pointer may stay in both pictures because nothing
// moves it.
TEST_F(WindowsEvents, TabWithNoWindowChangesNothing) {
  std::vector<uint8_t> before;
  std::vector<uint8_t> after;
  ShellRun run(drive.Root(), At(kOpen + 0.5, "key Tab") + At(kOpen + 1.5, "quit"));
  run.SetProbe(All({Once(kOpen, [&](Pc& pc, Shell&) { before = pc.vga.Pixels(); }),
                    Once(kOpen + 1.0, [&](Pc& pc, Shell& shell) {
                      after = pc.vga.Pixels();
                      EXPECT_EQ(pc.vga.Mode(), 12);
                      EXPECT_EQ(shell.FullScreenView, 0);
                    })}));
  EXPECT_EQ(run.Run(), 0);
  // Two pictures never taken would also compare equal, so at least the first must exist.
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(after, before);
  EXPECT_FALSE(drive.Exists("tmp/SCR1.TMP"));
}

TEST_F(WindowsEvents, TabEnlargesTheWindowAndBringsItBackWithWhatWasDrawn) {
  bool sawView = false;
  ShellRun run(drive.Root(),
               At(kOpen + 0.5, "key Tab") + At(kOpen + 1.5, "key Tab") + At(kOpen + 2.5, "quit"));
  run.SetProbe(All({Once(kOpen, [](Pc&, Shell& shell) { OpenAt(shell, 150, 100); }),
                    Once(kOpen + 1.0,
                         [&](Pc& pc, Shell& shell) {
                           // The window's x is 0 only while the view is on; the later probe
                           // expects 150 again. The result goes into a flag checked after the run,
                           // so a probe that never fires fails the test too.
                           sawView = pc.vga.Mode() == 13 && shell.FullScreenView == 1 &&
                                     shell.windows[1].x == 0 && !pc.mouse.Visible();
                           // What the window's script draws meanwhile, at its origin (0, 0).
                           pc.vga.FillBox(20, 40, 30, 50, 4);
                         }),
                    Once(kOpen + 2.0, [&](Pc& pc, Shell& shell) {
                      EXPECT_EQ(pc.vga.Mode(), 12);
                      EXPECT_EQ(shell.FullScreenView, 0);
                      EXPECT_EQ(shell.windows[1].x, 150);
                      EXPECT_EQ(shell.windows[1].y, 100);
                      // Point 25, 45 lies in the box filled at 20, 40 in the view. With the window
                      // back at 150, 100 it must appear at screen position 175, 145.
                      EXPECT_EQ(pc.vga.ReadPixel(150 + 25, 100 + 45), 4);
                      EXPECT_EQ(pc.vga.ReadPixel(150 + 200, 100 + 10), 14) << "title bar";
                      EXPECT_TRUE(pc.mouse.Visible());
                      EXPECT_FALSE(pc.dos.Exists("C:\\tmp\\scr.tmp"));
                    })}));
  EXPECT_EQ(run.Run(), 0);
  EXPECT_TRUE(sawView);
}

// The pointer is parked at 200, 200, inside the area the window will cover, so opening and closing
// must cope with a visible pointer without leaving its image in the saved background.
TEST_F(WindowsEvents, EscapeClosesTheWindowAndTheDesktopComesBackExactly) {
  std::vector<uint8_t> desktop;
  std::vector<uint8_t> closed;
  std::vector<int> underPointer;
  ShellRun run(drive.Root(), At(kOpen - 0.5, "move 200 200") + At(kOpen + 0.5, "key Escape") +
                                 At(kOpen + 1.5, "quit"));
  run.SetProbe(
      All({Once(kOpen,
                [&](Pc& pc, Shell& shell) {
                  // A failed ASSERT leaves only this lambda; `desktop` then stays empty and the
                  // check after the run fails as well.
                  ASSERT_TRUE(pc.mouse.Visible()) << "drawn over where the window comes";
                  MouseHide(shell);
                  desktop = pc.vga.Pixels();
                  MouseShow(shell);
                  OpenAt(shell, 100, 100);
                  // The back image holds the desktop without the pointer.
                  ImageBuffer image(pc.vga.ImageWords(321, 201));
                  pc.LoadImageFile("C:\\tmp\\back 1", image);
                  // A separate adapter decodes the saved image, so the running screen is not
                  // disturbed.
                  Vga scratch;
                  scratch.SetScreenMode(12);
                  scratch.PutImage(100, 100, image, PutMode::Replace);
                  for (int y = 200; y < 216; ++y) {
                    for (int x = 200; x < 216; ++x) {
                      // Mode 12 has 640 pixels a row, stored row by row: x 200, y 200 is index 200
                      // * 640 + 200 = 128200.
                      EXPECT_EQ(scratch.ReadPixel(x, y), desktop[static_cast<size_t>(y * 640 + x)])
                          << x << "," << y;
                    }
                  }
                }),
           Once(kOpen + 1.0, [&](Pc& pc, Shell& shell) {
             EXPECT_EQ(shell.WindowCount, 0);
             EXPECT_EQ(shell.ActiveWindow, 0);
             EXPECT_EQ(shell.ScriptCount, 0) << "Escape freed the boot script";
             MouseHide(shell);
             closed = pc.vga.Pixels();
             MouseShow(shell);
           })}));
  EXPECT_EQ(run.Run(), 0);
  ASSERT_FALSE(desktop.empty());
  EXPECT_EQ(closed, desktop);
}

}  // namespace
}  // namespace velm::testing
