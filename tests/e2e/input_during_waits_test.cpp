// Clicks and keys given while the shell waits, on a copy of the shipped drive: a foreground play,
// a full background queue, a retrace wait, a sleep, an "input", a program run, the text viewer.
// Each click acts once the wait is over (where it was given, though the pointer moved on), or
// goes to what the wait is for; each key reaches the script after the wait, or is typed into
// its "input". The main loop reads the mouse only between statements: a click whose press and
// release both fall inside one statement's wait was lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixture_drive.h"
#include "support/hanging_program.h"
#include "support/scenario_state.h"

namespace velm::testing {
namespace {

namespace fs = std::filesystem;

// The boot script's window is open from the first pass of the main loop, before 14 s.
constexpr double kInLoop = 14.0;
// On the title bar of a window at (100, 100): a right click there closes it.
constexpr const char* kTitleBar = "200 110";

std::string At(double t, const std::string& command) {
  return std::to_string(t) + " " + command + "\n";
}

// A window whose script waits in `wait` over and over, counting in got% the "x" keys it reads
// just after a wait.
std::vector<std::string> WaitingScript(const std::vector<std::string>& wait) {
  std::vector<std::string> lines = {"rem Velm_file waits", "newwin 1,100,100,Wait", "dim k$",
                                    "dim got%", "top"};
  lines.insert(lines.end(), wait.begin(), wait.end());
  for (const char* line : {"inkey$ k$", "if k$ = \"x\"", "let got% inc 1", "end_if", "goto top"}) {
    lines.emplace_back(line);
  }
  return lines;
}

struct WaitCase {
  const char* name;
  std::vector<std::string> wait;
  // Whether the wait lies inside one statement, so the key is read as it ends, in time for the
  // "inkey$" after it; the main loop reads it in any case.
  bool oneStatement = true;
};

class InputDuringWaits : public ::testing::TestWithParam<WaitCase> {};

// "x" typed in one wait reaches the shell, and the script after the wait; a right click on the
// title bar in a later wait, the pointer moved off it before the wait ends, closes the window.
TEST_P(InputDuringWaits, TheKeyReachesTheScriptAndTheClickClosesTheWindow) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("system/boot.BAS", WaitingScript(GetParam().wait));
  // Inside a wait of every row; early in one of the short pauses.
  constexpr double kClick = kInLoop + 6.34;
  const std::string replay = At(kInLoop, "move 600 400") + At(kInLoop + 1.3, "key x") +
                             At(kClick, std::string("click right ") + kTitleBar) +
                             At(kClick + 0.1, "move 600 400") + At(kInLoop + 12, "quit");
  ShellRun run(drive.Root(), replay);
  int got = 0;
  bool keyRead = false;
  double closedAt = -1.0;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    got = std::max(got, IntVariable(shell, "got%"));
    if (shell.lastKey == "x") keyRead = true;
    if (closedAt < 0.0 && pc.clock.Elapsed() > kInLoop && shell.WindowCount == 0) {
      closedAt = pc.clock.Elapsed();
    }
  });
  ASSERT_EQ(run.Run(), 0) << run.Terminal();
  EXPECT_TRUE(keyRead) << "the key typed during the wait";
  if (GetParam().oneStatement) {
    EXPECT_EQ(got, 1) << "the key, for the script after the wait";
  }
  EXPECT_GE(closedAt, kClick) << "closed before the click";
  EXPECT_EQ(run.shell().WindowCount, 0) << "the click during the wait was lost";
  EXPECT_EQ(run.shell().ScriptCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, InputDuringWaits,
    ::testing::Values(
        // Each play waits for the note before it: two seconds.
        WaitCase{"ALongNote", {"play MF T120 O2 L1 C"}},
        // A pause a little longer than a click.
        WaitCase{"AShortPause", {"play MF P16"}},
        // Forty notes for a queue that holds 32: the statement waits for room, five seconds.
        WaitCase{"AFullMusicQueue", {"play MB T240 L8 CDEFGABCDEFGABCDEFGABCDEFGABCDEFGABCDEFGAB"}},
        // Waits of many passes (or of a moment), between which the main loop reads.
        WaitCase{"ARetraceWait", {"wait &h3da,8", "line 10 10 20 20 4"}, false},
        WaitCase{"ASleep", {"sleep 1"}, false}),
    [](const ::testing::TestParamInfo<WaitCase>& c) { return std::string(c.param.name); });

// Two clicks in one wait make at least one: the window closes.
TEST(InputDuringWaitsTest, TwoClicksInOneWaitCloseTheWindow) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("system/boot.BAS", WaitingScript({"play MF T120 O2 L1 C"}));
  const std::string click = std::string("click right ") + kTitleBar;
  ShellRun run(drive.Root(), At(kInLoop + 3.3, click) + At(kInLoop + 3.5, click) +
                                 At(kInLoop + 3.6, "move 600 400") + At(kInLoop + 8, "quit"));
  ASSERT_EQ(run.Run(), 0) << run.Terminal();
  EXPECT_EQ(run.shell().WindowCount, 0);
}

// With no window active, a click on an icon while a script without a window plays opens it
// when the note is over.
TEST(InputDuringWaitsTest, AClickOnAnIconDuringALongNoteOpensItAfterwards) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("system/boot.BAS",
                   {"rem Velm_file plays", "top", "play MF T120 O2 L1 C", "goto top"});
  const Point hello = DeskIconPoint(drive.Root(), "hello.BAS");
  ASSERT_GE(hello.x, 0);
  const std::string place = std::to_string(hello.x) + " " + std::to_string(hello.y);
  ShellRun run(drive.Root(), At(kInLoop + 1.3, "click left " + place) +
                                 At(kInLoop + 1.4, "move 600 400") + At(kInLoop + 3, "quit"));
  ASSERT_EQ(run.Run(), 0) << run.Terminal();
  ASSERT_EQ(run.shell().WindowCount, 1) << "the click on the icon was lost";
  EXPECT_EQ(run.shell().windows[1].title, "Hello");
}

// The keys typed during "input"'s pause after a key go into its variable; a click on the title
// bar during that pause closes the window.
TEST(InputDuringWaitsTest, InputTakesTheKeysAndTheClickClosesItsWindow) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("system/boot.BAS",
                   {"rem Velm_file asks", "newwin 0,100,100,Ask", "dim n$", "input \"Name\" n$"});
  std::string name;
  // The first key is read at once, the second after its pause; the click falls in the pause
  // after the second.
  ShellRun run(drive.Root(), At(kInLoop, "text Ad") +
                                 At(kInLoop + 0.5, std::string("click right ") + kTitleBar) +
                                 At(kInLoop + 0.6, "move 600 400") + At(kInLoop + 3, "quit"));
  run.SetProbe([&](Pc&, Shell& shell) {
    if (shell.WindowCount == 1) name = StrVariable(shell, "n$");
  });
  ASSERT_EQ(run.Run(), 0) << run.Terminal();
  EXPECT_EQ(name, "Ad");
  EXPECT_EQ(run.shell().WindowCount, 0) << "the click during the input was lost";
}

// A click given while a "shell" statement waits for its program acts when the program is over.
TEST(InputDuringWaitsTest, AClickWhileAProgramRunsActsAfterIt) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  TempFolder out;
  const fs::path pidFile = out.path() / "child.pid";
  drive.Write("HANG", "#!/bin/sh\necho $$ > " + pidFile.string() + "\nexec sleep 0.3\n");
  fs::permissions(drive.Root() / "HANG", fs::perms::owner_all);
  drive.WriteLines("system/boot.BAS", {"rem Velm_file runs", "newwin 1,100,100,Runs", "top",
                                       "shell \"C:\\HANG\"", "goto top"});
  ShellRun run(drive.Root(), At(kInLoop + 30, "quit"));
  bool clicked = false;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    if (clicked || shell.WindowCount != 1 || !fs::exists(pidFile)) return;
    clicked = true;
    pc.mouse.MoveTo(200, 110);
    pc.mouse.SetButtons(2);
    pc.mouse.SetButtons(0);
    pc.mouse.MoveTo(600, 400);
  });
  ASSERT_EQ(run.Run(), 0) << run.Terminal();
  ASSERT_TRUE(clicked) << "the program did not run";
  EXPECT_EQ(run.shell().WindowCount, 0) << "the click during the program was lost";
}

// A click on another icon while the program of an icon runs opens that icon afterwards: the
// desktop, which waits for the program's press to be let go, sees the release first.
TEST(InputDuringWaitsTest, AClickWhileAnIconsProgramRunsOpensTheOtherIconAfterwards) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("system/boot.BAS", {"rem Velm_file", "end"});
  TempFolder out;
  const fs::path pidFile = out.path() / "child.pid";
  drive.Write("desk/RUN.EXE", "#!/bin/sh\necho $$ > " + pidFile.string() + "\nexec sleep 0.3\n");
  fs::permissions(drive.Root() / "desk" / "RUN.EXE", fs::perms::owner_all);
  const Point run = DeskIconPoint(drive.Root(), "RUN.EXE");
  const Point hello = DeskIconPoint(drive.Root(), "hello.BAS");
  ASSERT_GE(run.x, 0);
  ASSERT_GE(hello.x, 0);
  ShellRun shell(drive.Root(),
                 At(kInLoop, "click left " + std::to_string(run.x) + " " + std::to_string(run.y)) +
                     At(kInLoop + 30, "quit"));
  bool clicked = false;
  bool opened = false;  // hello.BAS closes its window by itself after three seconds
  shell.SetProbe([&](Pc& pc, Shell& state) {
    if (state.WindowCount == 1 && state.windows[1].title == "Hello") opened = true;
    if (clicked || !fs::exists(pidFile)) return;
    clicked = true;
    // The click on the program's icon is over, and the next comes a moment later: time the
    // virtual clock, which moves with polls only, does not see pass while a program runs.
    pc.mouse.SetButtons(0);
    pc.clock.Advance(MouseDriver::kDoubleClickSeconds + 0.2);
    pc.mouse.MoveTo(hello.x, hello.y);
    pc.mouse.SetButtons(1);
    pc.mouse.SetButtons(0);
  });
  ASSERT_EQ(shell.Run(), 0) << shell.Terminal();
  ASSERT_TRUE(clicked) << "the program did not run";
  EXPECT_TRUE(opened) << "the click during the program was lost";
}

// A tap given as the screen saver starts (the shipped one, after 0.05 minutes idle here) on the
// top of its graphics window closes it: a right click there is its title bar's.
TEST(InputDuringWaitsTest, ATapAsTheSaverStartsClosesIt) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("system/boot.BAS", {"rem Velm_file", "end"});
  drive.WriteConfig(
      {"12", "velm", "1", "wallpapr.bmp", "file.ico", "1", "0.05", "program.ico", "", ""});
  ShellRun run(drive.Root(), At(kInLoop + 20, "quit"));
  double tappedAt = -1.0;
  double closedAt = -1.0;
  int scriptsAtClose = -1;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    const bool saverShows = shell.WindowCount == 1 && shell.windows[1].title == "Saver";
    if (tappedAt < 0.0 && saverShows) {
      tappedAt = pc.clock.Elapsed();
      pc.mouse.MoveTo(100, 10);
      pc.mouse.SetButtons(2);
      pc.mouse.SetButtons(0);
    } else if (tappedAt >= 0.0 && closedAt < 0.0 && shell.WindowCount == 0) {
      closedAt = pc.clock.Elapsed();
      scriptsAtClose = shell.ScriptCount;
    }
  });
  ASSERT_EQ(run.Run(), 0) << run.Terminal();
  ASSERT_GE(tappedAt, 0.0) << "the saver never started";
  ASSERT_GE(closedAt, 0.0) << "the tap was lost";
  EXPECT_LT(closedAt - tappedAt, 1.0);
  EXPECT_EQ(scriptsAtClose, 0);
}

// The text viewer takes the clicks given while it shows, as it takes the keys: neither opens
// the icon under the pointer once it has closed.
TEST(InputDuringWaitsTest, TheViewerTakesTheClicksGivenToIt) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("system/boot.BAS", {"rem Velm_file", "end"});
  const Point hello = DeskIconPoint(drive.Root(), "hello.BAS");
  ASSERT_GE(hello.x, 0);
  const std::string place = std::to_string(hello.x) + " " + std::to_string(hello.y);
  bool viewed = false;
  ShellRun run(drive.Root(), At(kInLoop, "click right " + place) +
                                 At(kInLoop + 1, "click left " + place) +
                                 At(kInLoop + 1.1, "key x") + At(kInLoop + 2, "key Escape") +
                                 At(kInLoop + 4, "quit"));
  run.SetProbe([&](Pc& pc, Shell&) {
    if (pc.vga.TextRow(1).find("Vantorel") != std::string::npos) viewed = true;
  });
  ASSERT_EQ(run.Run(), 0) << run.Terminal();
  EXPECT_TRUE(viewed) << "the viewer never showed";
  EXPECT_EQ(run.shell().WindowCount, 0) << "a click given to the viewer opened the icon";
  EXPECT_EQ(run.shell().ScriptCount, 0);
}

}  // namespace
}  // namespace velm::testing
