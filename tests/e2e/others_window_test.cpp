// A script that runs while another script's window is active (started from the web page's desk
// list while a window is chosen) leaves that window alone: "screen 13" does not enlarge it,
// "shell" gives it back enlarged when the user had enlarged it with Tab, and what the script
// draws while that window fills the screen does not land in it. On a copy of the shipped drive.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/desk_launch.h"
#include "support/fixture_drive.h"
#include "support/scenario_state.h"

namespace velm::testing {
namespace {

// The desktop of the shipped drive is drawn and the boot script has ended by then.
constexpr double kDesk = 13.0;
// AA.BAS is the first icon of the desk.
constexpr Point kFirstIcon{45, 15};

std::string At(double t, const std::string& command) {
  return std::to_string(t) + " " + command + "\n";
}

// The first window's script: a graphics window (black all over) at (300, 250), then it sleeps.
void WriteFirst(FixtureDrive& drive) {
  drive.WriteLines("desk/AA.BAS",
                   {"rem Velm_file first", "newwin 2 300 250 First", ":a", "sleep 1", "goto :a"});
}

bool ActiveIs(const Shell& shell, const std::string& title) {
  const WindowSlot* w = shell.Window(shell.ActiveWindow);
  return shell.ActiveWindow != 0 && w != nullptr && w->title == title;
}

// The page's "run" of a desk script at `when`, while First's window is active; `probe` then
// looks at every poll.
void RunFromThePageAt(ShellRun& run, double when, const std::string& name,
                      std::function<void(Pc&, Shell&)> probe) {
  run.SetProbe([when, name, probe, launched = false](Pc& pc, Shell& shell) mutable {
    if (!launched && pc.clock.Elapsed() >= when) {
      launched = true;
      EXPECT_TRUE(ActiveIs(shell, "First")) << "First's window is not active at the launch";
      EXPECT_EQ(LaunchDeskScript(shell, name), "");
    }
    probe(pc, shell);
  });
}

// The second script's "screen 13" before its own window enlarges nothing; after its "newwin" it
// enlarges its own window.
TEST(OthersWindow, ScreenThirteenLeavesAnotherScriptsWindowAlone) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  WriteFirst(drive);
  drive.WriteLines("desk/AB.BAS",
                   {"rem Velm_file second", "screen 13", "sleep 0.5", "newwin 2 10 10 Second",
                    "screen 13", ":a", "sleep 1", "goto :a"});
  ShellRun run(drive.Root(), At(kDesk, "click left 45 15") + At(kDesk + 4, "quit"));
  bool firstEnlarged = false;
  RunFromThePageAt(run, kDesk + 1, "AB.BAS", [&](Pc&, Shell& shell) {
    if (shell.FullScreenView == 1 && ActiveIs(shell, "First")) firstEnlarged = true;
  });
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  EXPECT_FALSE(firstEnlarged) << "the second script enlarged the first one's window";
  const WindowSlot* first = WindowTitled(run.shell(), "First");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->x, 300);
  EXPECT_EQ(first->y, 250);
  EXPECT_EQ(run.shell().FullScreenView, 1) << "its own window is enlarged";
  EXPECT_TRUE(ActiveIs(run.shell(), "Second"));
}

// The user enlarges First's window with Tab while the second script runs; its "shell" command
// shows the desktop meanwhile and then First's window enlarged again, as the user left it.
TEST(OthersWindow, ShellGivesAnotherScriptsWindowBackEnlarged) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  WriteFirst(drive);
  drive.WriteLines("desk/AB.BAS", {"rem Velm_file second", "sleep 1", "shell \"echo hi\"", ":a",
                                   "sleep 1", "goto :a"});
  ShellRun run(drive.Root(),
               At(kDesk, "click left 45 15") + At(kDesk + 1.5, "key Tab") + At(kDesk + 4, "quit"));
  bool commandRan = false;
  RunFromThePageAt(run, kDesk + 1, "AB.BAS", [&](Pc&, Shell& shell) {
    const int slot = 2;
    if (shell.scripts[slot].lineCount != 0 && shell.scripts[slot].programCounter > 2) {
      commandRan = true;
    }
  });
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  ASSERT_TRUE(commandRan);
  EXPECT_EQ(run.shell().FullScreenView, 1) << "First's window is no longer enlarged";
  EXPECT_TRUE(ActiveIs(run.shell(), "First"));
  EXPECT_EQ(run.shell().pc.vga.Mode(), 13);
  const WindowSlot* first = WindowTitled(run.shell(), "First");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(run.shell().FullScreenSavedX, 300);
  EXPECT_EQ(run.shell().FullScreenSavedY, 250);
}

// The second script has no window and draws a yellow line on the desktop, away from First's
// window. While Tab shows First's window alone, the line would land in it (the screen is that
// window) and stay there once Tab brings the desktop back.
TEST(OthersWindow, DrawingWhileAnotherScriptsWindowIsEnlargedStaysOutOfIt) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  WriteFirst(drive);
  drive.WriteLines("desk/AB.BAS",
                   {"rem Velm_file second", ":a", "line 10 10 200 150 14", "sleep 0.2", "goto :a"});
  ShellRun run(drive.Root(), At(kDesk, "click left 45 15") + At(kDesk + 1.5, "key Tab") +
                                 At(kDesk + 2.5, "key Tab") + At(kDesk + 4, "quit"));
  int yellowInFirst = -1;
  RunFromThePageAt(run, kDesk + 1, "AB.BAS", [&](Pc& pc, Shell& shell) {
    if (yellowInFirst >= 0 || pc.clock.Elapsed() < kDesk + 3.5) return;
    EXPECT_EQ(shell.FullScreenView, 0);
    yellowInFirst = 0;
    for (int y = 250; y <= 450; ++y) {
      for (int x = 300; x <= 620; ++x) yellowInFirst += pc.vga.ReadPixel(x, y) == 14 ? 1 : 0;
    }
  });
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  EXPECT_EQ(yellowInFirst, 0) << "the second script's line is in First's window";
  EXPECT_EQ(run.shell().pc.vga.ReadPixel(10, 10), 14) << "the line is on the desktop";
}

}  // namespace
}  // namespace velm::testing
