// A window opened by the boot script on a copy of the shipped drive, where the wallpaper and the
// icons were drawn just before (the picture reader leaves file 255 open): the full-screen view
// with Tab and with "screen 13", a drag, the right-button close and Escape each leave the
// desktop as it was, and the shell then shuts down with "\tmp" empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/fixture_drive.h"
#include "support/scenario_state.h"

namespace velm::testing {
namespace {

namespace fs = std::filesystem;

// The boot script's window is open from the first pass of the main loop, before 12 s.
constexpr double kInLoop = 14.0;
// When every scenario has closed its window and the screen is compared.
constexpr double kCheck = 20.0;
// Where the pointer rests at the check.
constexpr const char* kRest = "move 500 400";

std::string At(double t, const std::string& command) {
  return std::to_string(t) + " " + command + "\n";
}

// The drag reads the mouse every 0.3 s: a press of 0.35 s is seen once and is over before the
// main loop looks again (a longer one would pick the window up anew).
std::string PutDown(double t) {
  return At(t, "down left") + At(t + 0.35, "up left");
}

// What a run showed: the screen at the check and whether the full-screen view was ever on.
struct Seen {
  std::vector<uint8_t> screenAtCheck;
  int windowsAtCheck = -1;
  bool fullScreenSeen = false;
  int mode13Seen = 0;
  int status = -1;
  bool tmpEmpty = false;
  std::string terminal;
};

Seen RunShipped(const std::vector<std::string>& boot, const std::string& replay) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("system/boot.BAS", boot);
  ShellRun run(drive.Root(), replay);
  Seen seen;
  run.SetProbe([&seen](Pc& pc, Shell& shell) {
    if (shell.FullScreenView == 1) seen.fullScreenSeen = true;
    if (pc.vga.Mode() == 13) seen.mode13Seen = 1;
    if (seen.screenAtCheck.empty() && pc.clock.Elapsed() >= kCheck) {
      seen.screenAtCheck = pc.vga.Pixels();
      seen.windowsAtCheck = shell.WindowCount;
    }
  });
  seen.status = run.Run();
  seen.terminal = run.Terminal();
  seen.tmpEmpty = fs::is_empty(drive.Root() / "tmp");
  return seen;
}

const std::vector<std::string> kWindowBoot = {"rem Velm_file", "newwin 2,100,100,T", ":a",
                                              "goto :a"};

struct Scenario {
  const char* name;
  std::vector<std::string> boot;
  std::string events;  // before the check; each scenario leaves no window open
  std::function<void(const Seen&)> expect;
};

class ShippedDriveWindows : public ::testing::TestWithParam<Scenario> {
 protected:
  // The same drive with a boot script that opens no window: the desktop the others must leave.
  static const std::vector<uint8_t>& Desktop() {
    static const std::vector<uint8_t> screen =
        RunShipped({"rem Velm_file", ":a", "goto :a"},
                   At(kCheck - 1, kRest) + At(kCheck + 1, "quit"))
            .screenAtCheck;
    return screen;
  }
};

TEST_P(ShippedDriveWindows, TheDesktopComesBackAndShutdownEmptiesTmp) {
  const Scenario& scenario = GetParam();
  // Escape on the bare desktop shuts down: curtain, two seconds, "\tmp" emptied.
  const Seen seen =
      RunShipped(scenario.boot, scenario.events + At(kCheck - 1, kRest) +
                                    At(kCheck + 1, "key Escape") + At(kCheck + 10, "quit"));
  EXPECT_EQ(seen.status, 0) << seen.terminal;
  EXPECT_TRUE(seen.tmpEmpty) << "the shutdown leaves \\tmp empty";
  EXPECT_EQ(seen.windowsAtCheck, 0);
  ASSERT_FALSE(Desktop().empty());
  EXPECT_TRUE(seen.screenAtCheck == Desktop()) << "the desktop is not as it was";
  scenario.expect(seen);
}

void ExpectFullScreenSeen(const Seen& seen) {
  EXPECT_TRUE(seen.fullScreenSeen);
  EXPECT_EQ(seen.mode13Seen, 1);
}

void ExpectNothingMore(const Seen& seen) {
  EXPECT_FALSE(seen.fullScreenSeen);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ShippedDriveWindows,
    ::testing::Values(
        Scenario{"TabInAndOut", kWindowBoot,
                 At(kInLoop, "key Tab") + At(kInLoop + 1, "key Tab") + At(kInLoop + 2, "key Tab") +
                     At(kInLoop + 3, "key Tab") + At(kInLoop + 4, "key Escape"),
                 ExpectFullScreenSeen},
        Scenario{"Screen13AndBack",
                 {"rem Velm_file", "newwin 2,100,100,T", "dim n%", "screen 13", ":a",
                  "let n% inc 1", "if n% < 200", "goto :a", "end_if", "screen 13", ":b", "goto :b"},
                 At(kInLoop + 2, "key Escape"),
                 ExpectFullScreenSeen},
        // Picked up by the title bar, carried 100 pixels right and down, put down, closed.
        Scenario{"DragThenEscape", kWindowBoot,
                 At(kInLoop, "click left 150 110") + At(kInLoop + 1, "move 250 210") +
                     PutDown(kInLoop + 2) + At(kInLoop + 3, "key Escape"),
                 ExpectNothingMore},
        Scenario{"RightButtonOnTheTitleBar", kWindowBoot, At(kInLoop, "click right 150 110"),
                 ExpectNothingMore},
        Scenario{"Escape", kWindowBoot, At(kInLoop, "key Escape"), ExpectNothingMore},
        // A script that goes on drawing in its window after the desktop was painted.
        Scenario{
            "DrawingThenTab",
            {"rem Velm_file", "newwin 0,100,100,T", "print hello", ":a", "goto :a"},
            At(kInLoop, "key Tab") + At(kInLoop + 1, "key Tab") + At(kInLoop + 2, "key Escape"),
            ExpectFullScreenSeen}),
    [](const ::testing::TestParamInfo<Scenario>& c) { return std::string(c.param.name); });

// The drag moved the window where the pointer went, inside the screen.
TEST(ShippedDriveWindowsDrag, TheWindowFollowsThePointer) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("system/boot.BAS", kWindowBoot);
  ShellRun run(drive.Root(), At(kInLoop, "click left 150 110") + At(kInLoop + 1, "move 250 210") +
                                 PutDown(kInLoop + 2) + At(kInLoop + 3, "quit"));
  EXPECT_EQ(run.Run(), 0) << run.Terminal();
  EXPECT_EQ(run.shell().WindowCount, 1);
  EXPECT_EQ(run.shell().windows[1].x, 200);
  EXPECT_EQ(run.shell().windows[1].y, 200);
}

// The clock's window (at 200, 140) picked up by its title bar and put down with a click of the
// shortest time: it stays where the pointer was at that press.
TEST(ShippedDriveWindowsDrag, TheWindowGoesDownWhereThePointerWasAtThePress) {
  struct Case {
    const char* what;
    const char* replay;
    int x;
    int y;
  };
  const Case cases[] = {
      // The putting-down press may follow the one that picked it up at once, elsewhere: it
      // went on following the pointer.
      {"put down 0.2 s after the pick-up",
       "14 click left 300 150\n14.1 move 200 250\n14.2 click left 200 250\n", 100, 240},
      // The press comes with a last move, in the wait between two looks at the pointer: it
      // went down where the look before had seen the pointer, where it had been picked up.
      {"moved and put down in one wait", "14 click left 300 150\n14.7 click left 400 250\n", 300,
       240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureDrive drive;
    drive.CopyShippedRoot();
    ShellRun run(drive.Root(),
                 std::string("13 click left 45 75\n") + c.replay + "15.2 move 600 400\n16 quit\n");
    EXPECT_EQ(run.Run(), 0) << run.Terminal();
    ASSERT_EQ(run.shell().WindowCount, 1);
    EXPECT_EQ(run.shell().windows[1].title, "Clock");
    EXPECT_EQ(run.shell().windows[1].x, c.x);
    EXPECT_EQ(run.shell().windows[1].y, c.y);
  }
}

// While the full-screen view shows, the pointer does nothing, also once the script has ended
// the view: a click given on the view during the script's pause (a play waits for the sound
// before it), read as the pause ends, must not act on the desktop then (where it would choose
// nothing and stop the script).
TEST(ShippedDriveWindows, AClickOnTheViewDoesNothingOnceTheScriptEndsTheView) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines(
      "system/boot.BAS",
      {"rem Velm_file", "newwin 2,300,250,View", "dim n%", "top", "screen 13", "play MF T60 L1 P1",
       "play MF T120 P16", "screen 13", "let n% inc 1", "play MF T120 P16", "goto top"});
  constexpr double kClick = kInLoop + 3.0;
  ShellRun run(drive.Root(), At(kClick, "click left 200 150") + At(kClick + 0.1, "move 600 400") +
                                 At(kInLoop + 12, "quit"));
  bool viewAtClick = false;
  int countAtClick = -1;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    if (pc.clock.Elapsed() < kClick) {
      viewAtClick = shell.FullScreenView == 1;
      countAtClick = IntVariable(shell, "n%");
    }
  });
  EXPECT_EQ(run.Run(), 0) << run.Terminal();
  ASSERT_TRUE(viewAtClick) << "the click came while the desktop showed";
  EXPECT_EQ(run.shell().ActiveWindow, 1) << "the click on the view chose the desktop";
  EXPECT_EQ(run.shell().CurrentSlot, 1);
  EXPECT_GT(IntVariable(run.shell(), "n%"), countAtClick + 1) << "the script stopped";
}

// The clock is closed with Escape in the middle of its "sleep 1"; hello then takes its slot and
// must keep its window for the whole of its "sleep 3", not for what was left of the clock's.
TEST(ShippedDriveWindows, AScriptClosedDuringASleepLeavesNoWaitToTheNextInItsSlot) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  const std::string replay =
      "13 click left 45 75\n"  // clock
      "20 key Escape\n"
      "22 click left 45 195\n"  // hello
      "28 quit\n";
  ShellRun run(drive.Root(), replay);
  double helloOpenUntil = 0.0;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    const double now = pc.clock.Elapsed();
    if (now > 22.0 && shell.WindowCount == 1 && shell.windows[1].title == "Hello") {
      helloOpenUntil = now;
    }
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_GT(helloOpenUntil, 25.0) << "hello's window closed before its three seconds were up";
  EXPECT_LT(helloOpenUntil, 27.0);
}

// A script opens two windows and ends: "end" closes one, the other stays with no script. Escape
// on that one has no script to count down, so the next click on an icon still loads its script.
TEST(ShippedDriveWindows, EscapeOnAWindowLeftByAnEndedScriptKeepsTheNextLaunchWorking) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("desk/AA.BAS", {"rem Velm_file two windows, then end", "newwin 0 200 10 One",
                                   "newwin 0 200 10 Two", "end"});
  const std::string replay =
      "13 click left 45 15\n"    // AA, the first icon
      "16 click left 220 100\n"  // the window left behind
      "17 key Escape\n"
      "19 click left 45 255\n"  // hello, the fifth icon
      "20 quit\n";
  ShellRun run(drive.Root(), replay);
  int lowestCount = 99;
  bool helloOpened = false;
  run.SetProbe([&](Pc&, Shell& shell) {
    lowestCount = std::min<int>(lowestCount, shell.ScriptCount);
    for (const WindowSlot& window : shell.windows) {
      if (window.title == "Hello") helloOpened = true;
    }
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(lowestCount, 0) << "the script count went below 0";
  EXPECT_TRUE(helloOpened) << "the click on hello loaded nothing";
}

// A desk icon whose file cannot be loaded: the click does nothing but its bell, and the clock's
// window, opened before, stays with its script running.
struct UnloadableIcon {
  std::string name;
  std::string content;  // of desk/AA.BAS, the first icon
  bool removedAfterListing = false;
};

class UnloadableIconTest : public ::testing::TestWithParam<UnloadableIcon> {};

TEST_P(UnloadableIconTest, IsPassedOverAndTheOtherWindowsStay) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.Write("desk/AA.BAS", GetParam().content);
  const std::string replay =
      "13 click left 45 135\n"   // clock, the third icon
      "15 click left 600 440\n"  // the desktop: no window active
      "16 click left 45 15\n"    // AA
      "18 quit\n";
  ShellRun run(drive.Root(), replay);
  bool removed = false;
  int windowsAtEnd = -1;
  std::string currentTitle;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    if (GetParam().removedAfterListing && !removed && pc.clock.Elapsed() > 14.0) {
      fs::remove(drive.Root() / "desk" / "AA.BAS");
      removed = true;
    }
    windowsAtEnd = shell.WindowCount;
    if (shell.CurrentSlot >= 1 && shell.CurrentSlot < kScriptSlots) {
      currentTitle = shell.scripts[static_cast<size_t>(shell.CurrentSlot)].lines[0];
    }
  });
  EXPECT_EQ(run.Run(), 0) << run.HostErrors();
  EXPECT_EQ(run.HostErrors(), "");
  EXPECT_EQ(windowsAtEnd, 1);
  EXPECT_NE(currentTitle.find("clock"), std::string::npos) << currentTitle;
}

INSTANTIATE_TEST_SUITE_P(
    Desk, UnloadableIconTest,
    ::testing::Values(UnloadableIcon{"Empty", ""}, UnloadableIcon{"OnlyAnEndOfFileMark", "\x1a"},
                      UnloadableIcon{"RemovedAfterTheListing", "rem Velm_file\r\nend\r\n", true}),
    [](const ::testing::TestParamInfo<UnloadableIcon>& icon) { return icon.param.name; });

TEST(ShippedDriveWindows, WithoutItsScriptTheSaverDoesNotStartAndVelmGoesOn) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.Remove("system/saver.BAS");
  ShellRun run(drive.Root(), "400 quit\n");  // past the saver's five idle minutes
  int launches = 0;
  run.SetProbe([&](Pc&, Shell& shell) { launches = std::max<int>(launches, shell.ScriptCount); });
  EXPECT_EQ(run.Run(), 0) << run.HostErrors();
  EXPECT_EQ(run.HostErrors(), "");
  EXPECT_LE(launches, 1) << "only the boot script was loaded";
}

class IdleTimeTest : public ::testing::TestWithParam<std::string> {};

// With no idle time the saver never starts, so Escape on the desktop ends velm as usual.
TEST_P(IdleTimeTest, OfZeroOrLessOrNoNumberLeavesTheSaverOffAndEscapeEndsVelm) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteConfig({"12", "velm", "1", "wallpapr.bmp", "file.ico", "1", GetParam(), "program.ico",
                     "reserved", "reserved"});
  ShellRun run(drive.Root(), "20 key Escape\n", PcOptions{}, 60.0);
  int mostScripts = 0;
  run.SetProbe(
      [&](Pc&, Shell& shell) { mostScripts = std::max<int>(mostScripts, shell.ScriptCount); });
  EXPECT_EQ(run.Run(), 0) << run.HostErrors();
  EXPECT_LE(mostScripts, 1) << "only the boot script was loaded";
  EXPECT_TRUE(fs::is_empty(drive.Root() / "tmp"));
}

INSTANTIATE_TEST_SUITE_P(Configuration, IdleTimeTest, ::testing::Values("0", "abc", "-2", "0.001"),
                         [](const ::testing::TestParamInfo<std::string>& line) {
                           return line.index == 0   ? std::string("Zero")
                                  : line.index == 1 ? std::string("AWord")
                                  : line.index == 2 ? std::string("Negative")
                                                    : std::string("LessThanHalfASecond");
                         });

// A press held for two seconds on an icon opens it once: the script is loaded once, with its
// window, and no copy stays loaded without one.
TEST(ShippedDriveWindows, AnIconHeldDownOpensOnce) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  const std::string replay =
      "13 move 45 75\n"  // clock
      "13 down left\n"
      "15 up left\n"
      "20 quit\n";
  ShellRun run(drive.Root(), replay);
  int before = -1;
  int after = -1;
  int windows = -1;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    if (pc.clock.Elapsed() < 12.9) before = shell.ScriptCount;
    after = shell.ScriptCount;
    windows = shell.WindowCount;
  });
  EXPECT_EQ(run.Run(), 0) << run.HostErrors();
  EXPECT_EQ(after - before, 1);
  EXPECT_EQ(windows, 1);
}

}  // namespace
}  // namespace velm::testing
