// Windows of a running script: "newwin", "screen 13" there and back, "end", on the whole shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/mouse_access.h"
#include "support/fixture_drive.h"

namespace velm::testing {
namespace {

// The boot script's statements run one a pass from about 12 s on; by 14 s they are done.
constexpr double kDone = 14.0;

std::string At(double t, const std::string& command) {
  return std::to_string(t) + " " + command + "\n";
}

TEST(WindowsScript, WhatTheScriptDrawsInTheFullScreenViewStaysInItsWindow) {
  FixtureDrive drive;
  drive.WriteStandard();
  drive.WriteLines("system/boot.BAS", {"rem Velm_file boot", "newwin 2 150 100 T", "screen 13",
                                       "line 10 20 60 20 12", "screen 13", "spin", "goto spin"});
  ShellRun run(drive.Root(), At(kDone, "quit"));
  // The images in \tmp as the last pass before the end left them (the end empties \tmp).
  bool screenImage = true;
  bool pieces = false;
  bool windowImages = false;
  run.SetProbe([&](Pc& pc, Shell&) {
    if (pc.clock.Elapsed() < kDone - 0.5) return;
    screenImage = drive.Exists("tmp/SCR.TMP");
    pieces = drive.Exists("tmp/SCR1.TMP");
    windowImages = drive.Exists("tmp/BACK 1") && drive.Exists("tmp/FRONT 1");
  });
  EXPECT_EQ(run.Run(), 0);
  const Pc& pc = run.pc();
  const Shell& shell = run.shell();
  EXPECT_EQ(pc.vga.Mode(), 12);
  EXPECT_EQ(shell.FullScreenView, 0);
  ASSERT_EQ(shell.WindowCount, 1);
  EXPECT_EQ(shell.windows[1].x, 150);
  EXPECT_EQ(shell.windows[1].y, 100);
  for (int x : {160, 185, 210}) EXPECT_EQ(pc.vga.ReadPixel(x, 120), 12) << x;
  EXPECT_EQ(pc.vga.ReadPixel(159, 120), 0) << "the rest of the graphics window is black";
  EXPECT_EQ(pc.vga.ReadPixel(470, 300), 0) << "its last column and row came back too";
  EXPECT_FALSE(screenImage);
  EXPECT_TRUE(pieces);
  EXPECT_TRUE(windowImages);
}

TEST(WindowsScript, EndTakesTheWindowAwayAndTheDesktopIsAsBefore) {
  FixtureDrive drive;
  drive.WriteStandard();
  drive.WriteLines("system/boot.BAS", {"rem Velm_file boot", "rem", "newwin 0 100 100 A",
                                       "line 0 0 300 150 9", "end"});
  std::vector<uint8_t> desktop;
  int most = 0;
  ShellRun run(drive.Root(), At(kDone, "quit"));
  run.SetProbe([&](Pc& pc, Shell& shell) {
    most = std::max<int>(most, shell.WindowCount);
    // In the main loop, before the window: the desktop without the pointer.
    if (desktop.empty() && shell.SystemVariables.count == 2 && shell.WindowCount == 0) {
      MouseHide(shell);
      desktop = pc.vga.Pixels();
      MouseShow(shell);
    }
  });
  EXPECT_EQ(run.Run(), 0);
  Shell& shell = run.shell();
  EXPECT_EQ(most, 1) << "the window was open";
  EXPECT_EQ(shell.WindowCount, 0);
  EXPECT_EQ(shell.ActiveWindow, 0);
  ASSERT_FALSE(desktop.empty());
  MouseHide(shell);
  EXPECT_EQ(run.pc().vga.Pixels(), desktop);
}

}  // namespace
}  // namespace velm::testing
