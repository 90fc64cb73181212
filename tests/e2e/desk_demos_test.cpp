// The demos of the shipped desk, each opened from its icon on a copy of the shipped drive and
// played with replayed keys: the clock, the music box, the drawing toy, the game and the form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>

#include "support/fixture_drive.h"
#include "support/scenario_state.h"
#include "support/screen_text.h"
#include "support/tone_log.h"

namespace velm::testing {
namespace {

namespace fs = std::filesystem;

constexpr double kOpen = 14.0;  // the desktop answers the pointer from here on

// Makes one line of a replay script: At(14.5, "quit") gives "14.500000 quit" and a line end. Times
// are seconds of the virtual clock, so pieces can be joined with +.
std::string At(double t, const std::string& event) {
  return std::to_string(t) + " " + event + "\n";
}

class DeskDemoTest : public ::testing::Test {
 protected:
  DeskDemoTest() { drive.CopyShippedRoot(); }

  // Clicks the icon at kOpen and moves the pointer out of the way.
  std::string Open(const std::string& fileName) {
    const Point icon = DeskIconPoint(drive.Root(), fileName);
    // A negative x means that no icon was found. This is an EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    EXPECT_GE(icon.x, 0) << fileName << " is not on the shipped desk";
    return At(kOpen, "click left " + std::to_string(icon.x) + " " + std::to_string(icon.y)) +
           At(kOpen + 0.5, "move 639 479");
  }

  // Opens the file, types the keys one by one from a second later, and quits a second after.
  std::string OpenAndType(const std::string& fileName, const std::string& keys, double gap) {
    double t = kOpen + 1;
    std::string replay = Open(fileName);
    // With "dddc" and a gap of 0.25 the keys come at 15, 15.25, 15.5 and 15.75. t then stands at
    // 16, so the quit comes at 17.
    for (char key : keys) {
      replay += At(t, std::string("key ") + key);
      t += gap;
    }
    return replay + At(t + 1, "quit");
  }

  // Finds a script's window by its title, or returns nullptr. The pointer leads into the shell's
  // own table, so it is good only while the ShellRun lives and the slot is not reused.
  static const WindowSlot* Window(const Shell& shell, const std::string& title) {
    // Windows are numbered from 1, and slot 0 is not looked at. The second bound keeps the index
    // inside the table whatever WindowCount says.
    for (int n = 1; n <= shell.WindowCount && n < kWindowEntries; ++n) {
      const WindowSlot& w = shell.windows[static_cast<size_t>(n)];
      if (w.scriptSlot != 0 && w.title == title) return &w;
    }
    return nullptr;
  }

  FixtureDrive drive;
};

TEST_F(DeskDemoTest, EveryDeskScriptOpensItsWindowFromItsIcon) {
  int scripts = 0;
  for (const auto& entry : fs::directory_iterator(drive.Root() / "desk")) {
    // The comparison is case-sensitive, so only names ending in ".BAS" in capitals count as
    // scripts here.
    if (entry.path().extension() != ".BAS") continue;
    ++scripts;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    // Each script gets a new shell on the same drive, so the counts of 1 below belong to this
    // script alone.
    ShellRun run(drive.Root(), Open(name) + At(kOpen + 1.5, "quit"));
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(run.shell().ScriptCount, 1);
    EXPECT_EQ(run.shell().WindowCount, 1);
  }
  // Without this a desk with no scripts would pass, as the loop would check nothing.
  EXPECT_GE(scripts, 6) << "the five demos and the greeting";
}

// The boot script plays its greeting in the background at its own tempo and leaves the player
// as a script expects it: foreground, T120, O4, L4. A desk script's "play" then waits for its
// quarter notes.
TEST_F(DeskDemoTest, TheBootScriptLeavesThePlayerInItsStartingState) {
  drive.WriteLines("desk/tune.BAS", {"rem Velm_file tune", "newwin 0 100 100 Tune", "dim done%",
                                     "play C D E F G", "let done% = 1", "sleep 9", "end"});
  ShellRun run(drive.Root(), Open("tune.BAS") + At(kOpen + 5, "quit"));
  bool checked = false;
  double started = -1.0;
  double played = -1.0;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    const ScriptSlot& tune = shell.scripts[1];
    if (started < 0.0 && tune.lineCount > 0 && tune.lines[0] == "rem Velm_file tune" &&
        tune.programCounter == 3) {
      started = pc.clock.Elapsed();  // the "play" runs in the next pass
    }
    if (!checked && pc.clock.Elapsed() > kOpen - 0.5) {
      checked = true;
      EXPECT_EQ(shell.ScriptCount, 0) << "the boot script has ended";
      EXPECT_FALSE(pc.speaker.Background());
      EXPECT_EQ(pc.speaker.Tempo(), 120);
      EXPECT_EQ(pc.speaker.Octave(), 4);
      EXPECT_EQ(pc.speaker.Length(), 4);
    }
    if (played < 0.0 && IntVariable(shell, "done%") == 1) played = pc.clock.Elapsed();
  });
  ASSERT_EQ(run.Run(), 0);
  EXPECT_TRUE(checked);
  ASSERT_GT(started, kOpen);
  ASSERT_GT(played, started);
  // Four quarter notes at 120 a minute before the last one starts: 2 s.
  EXPECT_NEAR(played - started, 2.0, 0.1);
}

TEST_F(DeskDemoTest, ClockShowsTheTimeAndTheDate) {
  ShellRun run(drive.Root(), Open("clock.BAS") + At(kOpen + 4.5, "quit"));
  std::string early;
  run.SetProbe([&](Pc& pc, Shell&) {
    // Taken once, at the first probe after 15.5 seconds; from then on the string is not empty.
    if (early.empty() && pc.clock.Elapsed() > kOpen + 1.5) early = pc.clock.TimeString();
  });
  ASSERT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  const WindowSlot* clock = Window(shell, "Clock");
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->kind, 2);
  const Vga& vga = run.pc().vga;
  EXPECT_TRUE(ShowsText(vga, "velm clock"));
  EXPECT_TRUE(ShowsText(vga, "01-01-2000")) << "date$ of the virtual clock's first day";
  // The time is drawn afresh every second: the screen shows this second or the one before.
  const std::string now = run.pc().clock.TimeString();
  // Only the last digit is lowered, without a borrow. The quit at 18.5 seconds ends the run well
  // away from a digit 0.
  std::string before = now;
  before.back() = static_cast<char>(before.back() - 1);
  EXPECT_TRUE(ShowsText(vga, now) || ShowsText(vga, before)) << now;
  EXPECT_FALSE(ShowsText(vga, early)) << "the time drawn three seconds before is gone";
}

TEST_F(DeskDemoTest, MusicBoxPlaysAScaleInTheForegroundAndARingtoneInTheBackground) {
  // The ringtone is chosen at 22 seconds. The scale is started by the Enter at 16, so it has until
  // then to sound, and the two searches below split the tones at this moment.
  const double ringtone = kOpen + 8.0;
  std::string replay = Open("musicbox.BAS") + At(kOpen + 1, "key 1") + At(kOpen + 2, "key Enter");
  replay += At(ringtone - 1, "key 3") + At(ringtone, "key Enter");
  replay += At(ringtone + 3, "key 0") + At(ringtone + 4, "key Enter") + At(ringtone + 6, "quit");
  ShellRun run(drive.Root(), replay);
  ToneLog tones;
  run.pc().speaker.SetSink(&tones);
  bool menuDuringRingtone = false;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    const double now = pc.clock.Elapsed();
    // All of this must hold in one probe, half a second to a second after the choice: the speaker
    // plays in the background, it still has sound left, and the current script is waiting for
    // input. The test for CurrentSlot comes before it is used as an index.
    if (now > ringtone + 0.5 && now < ringtone + 1.0 && pc.speaker.Background() &&
        pc.speaker.BusyUntil() > now && shell.CurrentSlot > 0 &&
        shell.scripts[static_cast<size_t>(shell.CurrentSlot)].inputActive == 1) {
      menuDuringRingtone = true;
    }
  });
  ASSERT_EQ(run.Run(), 0);
  // tones is destroyed before run, so the speaker must let go of it first.
  run.pc().speaker.SetSink(nullptr);

  // The scale: O4 C D E F G A B and the C above, in this order.
  const double scale[] = {1047, 1175, 1319, 1397, 1568, 1760, 1976, 2093};
  // Index of the note awaited. It moves on only when that note is heard, so other tones in between
  // are ignored, but a scale out of order never reaches 8. The tolerance of 1 Hz is far below the
  // smallest step, 78 Hz from E to F.
  size_t next = 0;
  for (const ToneLog::Entry& e : tones.entries) {
    if (next < std::size(scale) && e.start > kOpen + 2 && e.start < ringtone &&
        std::abs(e.frequency - scale[next]) < 1.0) {
      ++next;
    }
  }
  EXPECT_EQ(next, std::size(scale)) << "notes of the scale heard in order";
  int ringtoneG = 0;  // the last note, 4g1: G of octave 3
  for (const ToneLog::Entry& e : tones.entries) {
    // The same pitch would also fit other octave-3 G's, so exactly one in the whole ringtone is
    // expected.
    ringtoneG += (e.start > ringtone && std::abs(e.frequency - 784.0) < 1.0) ? 1 : 0;
  }
  EXPECT_EQ(ringtoneG, 1);
  EXPECT_TRUE(menuDuringRingtone) << "the menu asks again while the ringtone sounds";
  EXPECT_EQ(run.shell().ScriptCount, 0) << "0 closes the box";
  EXPECT_EQ(Window(run.shell(), "Music_box"), nullptr);
}

TEST_F(DeskDemoTest, SketchDrawsWithTheKeysAndChangesColour) {
  // Each key is typed again until the pen shows its effect, as a user holding it down would;
  // the count of keys shows how few the toy misses.
  struct Goal {
    std::string key;
    std::string variable;
    int value;
  };
  // Each entry gives a key, the variable it changes and the value to reach. Three keys take x%
  // from 180 to 168, so a step is 4 pixels, and five steps up to 180 mean that the pen starts at x
  // 160.
  const Goal goals[] = {{"d", "x%", 180}, {"s", "y%", 120}, {"n", "c%", 10}, {"a", "x%", 168}};
  size_t goal = 0;
  int typed = 0;
  double lastKey = 0.0;
  ShellRun run(drive.Root(), Open("sketch.BAS") + At(kOpen + 20, "quit"));
  run.SetProbe([&](Pc& pc, Shell& shell) {
    const double now = pc.clock.Elapsed();
    if (Window(shell, "Sketch") == nullptr || goal >= std::size(goals)) return;
    // Checked before any key is typed, so no further key is sent once a value is reached. The
    // match is exact, and one step too many would miss it.
    if (IntVariable(shell, goals[goal].variable) == goals[goal].value) {
      ++goal;
      return;
    }
    // At most one key per 0.2 seconds, and none while another still waits. Queued keys would carry
    // the pen past its goal.
    if (now - lastKey < 0.2 || pc.keyboard.HasKey()) return;
    pc.TypeKey(goals[goal].key);
    lastKey = now;
    ++typed;
  });
  ASSERT_EQ(run.Run(), 0);
  EXPECT_EQ(goal, std::size(goals)) << "every goal reached";
  // 14 keys are the minimum, so the toy may miss six at most.
  EXPECT_LE(typed, 20) << "5 + 5 + 1 + 3 keys are needed";
  const Shell& shell = run.shell();
  const WindowSlot* sketch = Window(shell, "Sketch");
  ASSERT_NE(sketch, nullptr);
  const Vga& vga = run.pc().vga;
  const int x = sketch->x;
  const int y = sketch->y;
  EXPECT_EQ(vga.ReadPixel(x + 170, y + 100), 9) << "the light blue stroke to the right";
  EXPECT_EQ(vga.ReadPixel(x + 180, y + 110), 9) << "the light blue stroke down";
  // At y 120 the pen went back from x 180 to 168 after the colour change, so x 174 lies on that
  // stroke.
  EXPECT_EQ(vga.ReadPixel(x + 174, y + 120), 10) << "the light green stroke back left";
  EXPECT_EQ(vga.ReadPixel(x + 160, y + 120), 0) << "no stroke where the pen did not go";
}

TEST_F(DeskDemoTest, SketchClearsItsWindow) {
  ShellRun run(drive.Root(), OpenAndType("sketch.BAS", "dddc", 0.25));
  ASSERT_EQ(run.Run(), 0);
  const WindowSlot* sketch = Window(run.shell(), "Sketch");
  ASSERT_NE(sketch, nullptr);
  // Three steps of 4 pixels draw from x 160 to 172, so x 166 was on the stroke before c cleared
  // it.
  EXPECT_EQ(run.pc().vga.ReadPixel(sketch->x + 166, sketch->y + 100), 0);
}

// The score of the first ten balls, taken when the eleventh starts to fall.
int PlayCatch(ShellRun& run, bool autopilot) {
  int score = kNoVariable;
  int balls = 0;
  int lastY = 0;
  double lastKey = 0.0;
  run.SetProbe([&, autopilot](Pc& pc, Shell& shell) {
    const double now = pc.clock.Elapsed();
    const int y = IntVariable(shell, "by%");
    // by% grows while a ball falls, so a smaller value than last time means that a new ball has
    // begun at the top. The tenth such drop takes the score.
    if (y < lastY && ++balls == 10) score = IntVariable(shell, "score%");
    lastY = y;
    // The autopilot types a or d whenever the bar's middle is off the ball and no key waits.
    if (!autopilot || now - lastKey < 0.03 || pc.keyboard.HasKey()) return;
    const int middle = IntVariable(shell, "x%") + 20;
    const int ball = IntVariable(shell, "bx%");
    // The bar's middle is 20 pixels right of x%. With x% at 100 the middle is 120: a ball from 112
    // to 128 needs no key, one at 111 gets an a and one at 129 a d. Without this margin the bar
    // would swing to and fro under the ball.
    if (ball != kNoVariable && (ball < middle - 8 || ball > middle + 8)) {
      pc.TypeKey(ball < middle ? "a" : "d");
      lastKey = now;
    }
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_GE(balls, 10);
  // Play goes on after the tenth ball, so the window is compared with the score at the end and not
  // with the one returned.
  const int now = IntVariable(run.shell(), "score%");
  EXPECT_TRUE(ShowsText(run.pc().vga, std::to_string(now))) << "the score stands in the window";
  return score;
}

TEST_F(DeskDemoTest, CatchIsWonByFollowingTheBall) {
  ShellRun run(drive.Root(), Open("catch.BAS") + At(kOpen + 60, "quit"));
  const int score = PlayCatch(run, true);
  // One miss in ten is allowed. The upper bound of 10 shows that a ball counts for no more than
  // one point.
  EXPECT_GE(score, 9) << "the bar follows the keys";
  EXPECT_LE(score, 10);
}

TEST_F(DeskDemoTest, CatchMissesTheBallsWithoutKeys) {
  ShellRun run(drive.Root(), Open("catch.BAS") + At(kOpen + 60, "quit"));
  const int score = PlayCatch(run, false);
  EXPECT_GE(score, 0);
  EXPECT_LE(score, 3) << "a bar that stays still catches few";
}

TEST_F(DeskDemoTest, CatchKeepsTheBarOnTheWindow) {
  // Two steps right and then five left: more a's than d's, so the bar is pushed against the left
  // edge.
  ShellRun run(drive.Root(), OpenAndType("catch.BAS", "ddaaaaa", 0.3));
  int lowest = 0;
  int highest = 0;
  run.SetProbe([&](Pc&, Shell& shell) {
    const int x = IntVariable(shell, "x%");
    // Until the script has set x% there is no position to record, and the marker value must not
    // enter the minimum or maximum.
    if (x == kNoVariable) return;
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
  });
  ASSERT_EQ(run.Run(), 0);
  EXPECT_GE(highest, 16) << "d moved the bar right";
  // lowest starts at 0, so it can differ only if x% ever went negative, even for a moment.
  EXPECT_EQ(lowest, 0) << "a stops at the left edge";
  EXPECT_EQ(IntVariable(run.shell(), "x%"), 0);
}

TEST_F(DeskDemoTest, FormMakesACardOfTheAnswers) {
  std::string replay = Open("form.BAS");
  replay += At(kOpen + 1, "text Ada") + At(kOpen + 3, "key Enter");
  replay += At(kOpen + 4, "text Leeds") + At(kOpen + 7, "key Enter");
  // The x in "3x6" is to be dropped, which leaves 36; ten years on makes the 46 checked below.
  replay += At(kOpen + 8, "text 3x6") + At(kOpen + 10, "key Enter") + At(kOpen + 12, "quit");
  ShellRun run(drive.Root(), replay);
  ASSERT_EQ(run.Run(), 0);
  // The variables show what the script took in, and the texts after them show what it drew from
  // that.
  EXPECT_EQ(StrVariable(run.shell(), "name$"), "Ada");
  EXPECT_EQ(StrVariable(run.shell(), "town$"), "Leeds");
  const Vga& vga = run.pc().vga;
  EXPECT_TRUE(ShowsText(vga, "Name: Ada"));
  EXPECT_TRUE(ShowsText(vga, "Town: Leeds"));
  EXPECT_TRUE(ShowsText(vga, "Age: 36")) << "the x was no digit";
  EXPECT_TRUE(ShowsText(vga, "In ten years you will be 46"));
  EXPECT_TRUE(ShowsText(vga, "Letters in your name: 3"));
}

}  // namespace
}  // namespace velm::testing
