// Script commands on the whole shell run headless: a boot script opens its window with "newwin"
// and prints, asks, sleeps, plays, draws and ends the shell, driven by replayed keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixture_drive.h"

namespace velm::testing {
namespace {

namespace fs = std::filesystem;

// Start-up takes about 12 virtual seconds; the boot script runs from then on.
constexpr double kInLoop = 14.0;

// The newline ends the event, so calls can be joined with + into one replay; At(kInLoop + 3, "key
// Enter") gives "17.000000 key Enter".
std::string At(double t, const std::string& command) {
  return std::to_string(t) + " " + command + "\n";
}

// Boot must come before the ShellRun that starts on the drive; the two readers then work on the
// shell both during a run, from a probe, and after it.
class ScriptCommandsTest : public ::testing::Test {
 protected:
  void Boot(std::vector<std::string> lines) {
    drive.WriteStandard();
    lines.insert(lines.begin(), "rem Velm_file boot");
    lines.push_back("spin");
    lines.push_back("goto spin");
    drive.WriteLines("system/boot.BAS", lines);
  }

  // Names are searched from index 1 up to the count, and the second bound keeps a full table from
  // being read past its end. A name not yet declared gives -999, so a probe may ask before the
  // script has reached its "dim".
  static int IntValue(const Shell& shell, int slot, const std::string& name) {
    const ScriptSlot& s = shell.scripts[static_cast<size_t>(slot)];
    for (int i = 1; i <= s.intCount && i < kVariables; ++i) {
      if (s.intNames[static_cast<size_t>(i)] == name) return s.intValues[static_cast<size_t>(i)];
    }
    return -999;
  }
  static std::string StrValue(const Shell& shell, int slot, const std::string& name) {
    const ScriptSlot& s = shell.scripts[static_cast<size_t>(slot)];
    for (int i = 1; i <= s.strCount && i < kVariables; ++i) {
      if (s.strNames[static_cast<size_t>(i)] == name) return s.strValues[static_cast<size_t>(i)];
    }
    return "<none>";
  }

  FixtureDrive drive;
};

TEST_F(ScriptCommandsTest, NewwinPrintAndInputInATextWindow) {
  Boot({"newwin 0 10 10 Demo", "print \"Hello\"", "dim n$", "dim age%", "input \"Name\" n$",
        "input \"Age\" age%", "print n$"});
  // Each answer is typed some seconds before its Enter: Bob at 14 s and Enter at 17 s, then 4x2 at
  // 18 s and Enter at 21 s, with the quit at 23 s.
  ShellRun run(drive.Root(), At(kInLoop, "text Bob") + At(kInLoop + 3, "key Enter") +
                                 At(kInLoop + 4, "text 4x2") + At(kInLoop + 7, "key Enter") +
                                 At(kInLoop + 9, "quit"));
  EXPECT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  ASSERT_EQ(shell.WindowCount, 1);
  const WindowSlot& w = shell.windows[1];
  EXPECT_EQ(w.title, "Demo");
  EXPECT_EQ(w.x, 10);
  EXPECT_EQ(StrValue(shell, 1, "n$"), "Bob");
  // The keys typed were 4x2: the letter is dropped and the digits on both sides of it make 42.
  EXPECT_EQ(IntValue(shell, 1, "age%"), 42);
  EXPECT_EQ(shell.scripts[1].inputActive, 0);
  // Rows: Hello at 25, Name ? Bob at 34, Age ? 42 at 43, Bob at 52; the cursor below.
  EXPECT_EQ(w.textY, 61);
  EXPECT_EQ(w.textX, 2);
  int white = 0;
  // The window's corner is at (10,10), so its text row at 52 covers screen rows 62 to 69. Of the
  // 200 pixels looked at, more than 10 must have colour 15.
  for (int y = 10 + 52; y < 10 + 60; ++y) {
    for (int x = 10 + 5; x < 10 + 30; ++x) white += run.pc().vga.ReadPixel(x, y) == 15 ? 1 : 0;
  }
  EXPECT_GT(white, 10) << "the last print shows the name";
}

TEST_F(ScriptCommandsTest, SleepKeepsTheShellResponsive) {
  Boot({"newwin 2 100 100 G", "sleep 4", "dim done%", "let done% = 1"});
  double started = 0.0;
  double done = 0.0;
  int pointerX = 0;
  ShellRun run(drive.Root(), At(kInLoop, "move 400 300") + At(kInLoop + 8, "quit"));
  // Zero stands for "not seen yet", so each time is kept from the first pass that shows its event.
  // The pointer is recorded only between the two, which makes a move handled after the sleep count
  // for nothing.
  run.SetProbe([&](Pc& pc, Shell& shell) {
    if (started == 0.0 && shell.scripts[1].sleepStart != 0.0f) started = pc.clock.Elapsed();
    if (done == 0.0 && IntValue(shell, 1, "done%") == 1) done = pc.clock.Elapsed();
    if (started != 0.0 && done == 0.0) pointerX = shell.MouseState.x;
  });
  EXPECT_EQ(run.Run(), 0);
  ASSERT_GT(started, 0.0);
  ASSERT_GT(done, 0.0);
  // Both ends are seen only when the probe is called, hence the tolerance around the four seconds.
  EXPECT_NEAR(done - started, 4.0, 0.2);
  EXPECT_LT(started, kInLoop) << "the move comes during the sleep";
  EXPECT_GT(done, kInLoop);
  EXPECT_EQ(pointerX, 400) << "the main loop read the pointer during the sleep";
}

TEST_F(ScriptCommandsTest, PlayNokiaPlaysInTheBackgroundWhileTheScriptGoesOn) {
  Boot({"play.nokia 4c2 4d2 4e2 4f2 4g2", "dim after%", "let after% = 1"});
  double played = 0.0;
  double after = 0.0;
  ShellRun run(drive.Root(), At(kInLoop + 4, "quit"));
  run.SetProbe([&](Pc& pc, Shell& shell) {
    if (played == 0.0 && pc.speaker.Background()) played = pc.clock.Elapsed();
    if (after == 0.0 && IntValue(shell, 1, "after%") == 1) after = pc.clock.Elapsed();
  });
  EXPECT_EQ(run.Run(), 0);
  ASSERT_GT(after, 0.0);
  // A quarter note at 160 lasts 60 / 160 = 0.375 s, so five take 1.875 s, and a script that waited
  // for them would be far over the limit. If the background playing was never seen, played is
  // still 0 and the check fails as well.
  EXPECT_LT(after - played, 0.5) << "five quarter notes at 160 last 1.9 s";
  EXPECT_EQ(run.pc().speaker.Tempo(), 160);
}

TEST_F(ScriptCommandsTest, DrawingInAGraphicsWindow) {
  Boot({"newwin 2 100 100 G", "cls", "circle 160 100 40 12 1", "line 10 10 50 30 9 bf", "dim c%",
        "point 160 100 c%", "pset 300 190 14"});
  ShellRun run(drive.Root(), At(kInLoop + 2, "quit"));
  EXPECT_EQ(run.Run(), 0);
  const Vga& vga = run.pc().vga;
  EXPECT_EQ(IntValue(run.shell(), 1, "c%"), 12);
  // Window coordinates are moved by the window's corner at (100,100): the circle's centre
  // (160,100) is (260,200) on the screen, and (130,120) below is the middle of the filled box.
  EXPECT_EQ(vga.ReadPixel(260, 200), 12);
  EXPECT_EQ(vga.ReadPixel(130, 120), 9);
  EXPECT_EQ(vga.ReadPixel(400, 290), 14);
  // This is (200,50) in the window, about 64 pixels from the centre of a circle of radius 40 and
  // outside the box, so only "cls" has painted it.
  EXPECT_EQ(vga.ReadPixel(300, 150), 0) << "cleared";
}

TEST_F(ScriptCommandsTest, ScreenThirteenShowsTheWindowAloneAndBack) {
  Boot({"newwin 2 100 100 G", "pset 5 5 10", "screen 13", "sleep 1", "dim on%", "let on% = 1",
        "screen 13"});
  int modeDuringView = 0;
  ShellRun run(drive.Root(), At(kInLoop + 4, "quit"));
  run.SetProbe([&](Pc& pc, Shell& shell) {
    // The script sets on% between its two "screen 13" lines, so the first pass that sees it at 1
    // falls within the view; later passes must not overwrite the mode with the desktop's.
    if (IntValue(shell, 1, "on%") == 1 && modeDuringView == 0) modeDuringView = pc.vga.Mode();
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(modeDuringView, 13);
  EXPECT_EQ(run.shell().FullScreenView, 0);
  EXPECT_EQ(run.pc().vga.Mode(), 12);
  EXPECT_EQ(run.pc().vga.ReadPixel(105, 105), 10) << "the window is back in its place";
}

TEST_F(ScriptCommandsTest, ShellRunsACommandAndGivesTheDesktopBack) {
  Boot({"newwin 1 100 100 W", "dim before%", "let before% = 1", "shell \"echo made > made.txt\"",
        "dim after%", "let after% = 1"});
  std::vector<uint8_t> before;
  ShellRun run(drive.Root(), At(kInLoop + 3, "quit"));
  run.SetProbe([&](Pc& pc, Shell& shell) {
    // Taken once, at the first pass after before% is set, to hold the screen from ahead of the
    // command.
    if (before.empty() && IntValue(shell, 1, "before%") == 1) before = pc.vga.Pixels();
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_TRUE(drive.Exists("MADE.TXT") || drive.Exists("made.txt"));
  EXPECT_EQ(IntValue(run.shell(), 1, "after%"), 1);
  ASSERT_FALSE(before.empty());
  // The pointer may have been drawn at another moment; compare away from it.
  int differing = 0;
  const std::vector<uint8_t>& now = run.pc().vga.Pixels();
  for (size_t i = 0; i < now.size(); ++i) differing += now[i] != before[i] ? 1 : 0;
  EXPECT_LT(differing, 300) << "the screen was painted back";
}

TEST_F(ScriptCommandsTest, SystemEndsTheShellWithWindowsOpen) {
  Boot({"newwin 0 10 10 A", "newwin 2 50 50 B", "sleep 0.5", "system"});
  bool curtain = false;
  ShellRun run(drive.Root(), At(kInLoop + 10, "quit"));
  run.SetProbe([&](Pc& pc, Shell&) {
    // Looks for the curtain's stripes: rows 100 and 2 are black while row 3, right below, still
    // has its colour. A screen that is black all over does not pass.
    if (pc.vga.Mode() == 12 && pc.vga.ReadPixel(300, 100) == 0 && pc.vga.ReadPixel(600, 2) == 0 &&
        pc.vga.ReadPixel(600, 3) != 0) {
      curtain = true;
    }
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_TRUE(curtain) << "even rows black, odd rows as they were during the wait";
  EXPECT_EQ(run.pc().vga.Mode(), 0);
  EXPECT_TRUE(fs::is_empty(drive.Root() / "tmp"));
  // The replay's quit comes only at 24 s, so an end before 19 s must be the script's own.
  EXPECT_LT(run.pc().clock.Elapsed(), kInLoop + 5) << "ended by the script, not by the quit";
}

}  // namespace
}  // namespace velm::testing
