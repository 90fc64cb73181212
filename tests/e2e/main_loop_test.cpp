// The main loop and shutdown on a fixture drive, headless.
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>

#include "shell/shutdown.h"
#include "support/fixture_drive.h"

namespace velm::testing {
namespace {

// Start-up takes about 12 virtual seconds; the main loop runs after that.
constexpr double kInLoop = 13.0;
// TimerSeconds moves in ticks: idleStart may lie up to a tick before the activity.
constexpr double kTick = 65536.0 / 1193182.0;

// Builds one replay line, the time in seconds followed by the event: At(13.0, "key Escape") gives
// "13.000000 key Escape\n". The newline at the end lets calls be joined with + into a longer
// replay.
std::string At(double t, const std::string& command) {
  return std::to_string(t) + " " + command + "\n";
}

// The replay holds no quit, so the run can only return 0 because Escape itself ended the shell.
// The three names in tmp differ in form (a blank, an extension, neither), so a clean-up that goes
// by one pattern leaves something behind and fails.
TEST(Shutdown, EscapeEndsWithStatus0AndAnEmptyTmp) {
  FixtureDrive drive;
  drive.WriteStandard();
  drive.Write("tmp/back 1", "x");
  drive.Write("tmp/SCR1.TMP", "y");
  drive.Write("tmp/noext", "z");
  ShellRun run(drive.Root(), At(kInLoop, "key Escape"));
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.pc().vga.Mode(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(drive.Root() / "tmp"));
  EXPECT_TRUE(std::filesystem::is_empty(drive.Root() / "tmp"));
  EXPECT_TRUE(drive.Exists("velm.ini"));
}

// The quit comes one second after Escape, inside the two-second wait, which freezes the screen
// with the curtain drawn and the message not yet printed.
TEST(Shutdown, CurtainBlackensTheEvenRowsThenTheMessageShows) {
  FixtureDrive drive;
  drive.WriteStandard();
  ShellRun run(drive.Root(), At(kInLoop, "key Escape") + At(kInLoop + 1.0, "quit"));
  EXPECT_EQ(run.Run(), 0);
  const Vga& vga = run.pc().vga;
  ASSERT_EQ(vga.Mode(), 12) << "still waiting two seconds in the graphics mode";
  for (int y : {0, 2, 200, 478}) EXPECT_EQ(vga.ReadPixel(600, y), 0) << y;
  for (int y : {1, 3, 201, 479}) EXPECT_EQ(vga.ReadPixel(600, y), 3) << y;
  EXPECT_EQ(vga.TextRow(25).find("p l e a s e"), std::string::npos) << "printed after the wait";
}

// After the wait the message stands at row 25, column 30. The two ways differ in two steps
// only: "system" hides the pointer first and writes the message on an empty screen; Escape
// leaves both as they are.
TEST(Shutdown, PleaseWaitIsPrintedAtRow25Column30AfterTheWait) {
  for (const bool system : {false, true}) {
    SCOPED_TRACE(system ? "system" : "Escape");
    FixtureDrive drive;
    drive.WriteStandard();
    ShellRun run(drive.Root(), "");
    Pc& pc = run.pc();
    pc.dos.MapDrive('C', drive.Root());
    pc.SetScreenMode(12);
    pc.vga.FillBox(0, 0, 639, 479, 3);
    pc.mouse.Reset();
    pc.mouse.Show();
    const double start = pc.clock.Elapsed();
    ShutdownScreen(run.shell(), {.hidePointer = system, .clearScreen = system});
    EXPECT_GE(pc.clock.Elapsed() - start, 2.0);
    EXPECT_EQ(pc.vga.TextRow(25).substr(29, 28), "p l e a s e    w a i t . . .");
    EXPECT_EQ(pc.vga.TextRow(25).substr(0, 29), std::string(29, ' '));
    EXPECT_TRUE(pc.vga.CursorShown());
    EXPECT_EQ(pc.vga.Mode(), 12);
    EXPECT_EQ(pc.vga.ReadPixel(600, 0), 0);
    EXPECT_EQ(pc.vga.ReadPixel(600, 1), system ? 0 : 3);
    EXPECT_EQ(pc.mouse.Visible(), !system);
  }
}

// Whatever ends the run with a report, a DOS error or the host's memory running out in the
// middle of a script, the report is on the text screen and "\tmp" is empty.
TEST(RunEnd, AFailedAllocationOrADosErrorEndsWithAReportAndAnEmptyTmp) {
  for (const bool memory : {true, false}) {
    FixtureDrive drive;
    drive.WriteStandard();
    drive.WriteLines("system/boot.BAS",
                     {"rem Velm_file boot", "newwin 0 100 100 Boot", "spin", "goto spin"});
    ShellRun run(drive.Root(), "");
    run.SetProbe([&](Pc& pc, Shell& shell) {
      if (shell.WindowCount == 1 && pc.clock.Elapsed() > kInLoop) {
        ASSERT_FALSE(std::filesystem::is_empty(drive.Root() / "tmp")) << "the window's images";
        if (memory) throw std::bad_alloc();
        pc.dos.ReadFile("C:\\NOWHERE\\NOTHING.TXT");
      }
    });
    EXPECT_EQ(run.Run(), 1) << memory;
    EXPECT_NE(run.Terminal().find(memory ? "Out of memory" : "Path not found"), std::string::npos)
        << run.Terminal();
    EXPECT_EQ(run.pc().vga.Mode(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(drive.Root() / "tmp")) << memory;
  }
}

// Saver fixture: idle time 3 s (line 7 = 0.05 minutes), a boot script that ends at once.
class SaverTest : public ::testing::Test {
 protected:
  FixtureDrive drive;
  void SetUp() override {
    drive.WriteStandard();
    drive.WriteConfig({"12", "velm", "0", "w.bmp", "f.ico", "1", "0.05", "p.ico", "", ""});
  }
  // When the saver script was loaded, in virtual seconds; 0 when never.
  double SaverLoadedAt(ShellRun& run) {
    // Zero means not seen yet, so only the first sighting is kept. The replay has to end the run
    // by itself, since Run returns before the time is handed back.
    double loadedAt = 0.0;
    run.SetProbe([&](Pc& pc, Shell& shell) {
      // The saver is looked for in slot 1, which the boot script has left by then. A freed slot
      // can keep its old text, so the line count must be above zero too.
      if (loadedAt == 0.0 && shell.scripts[1].lineCount > 0 &&
          shell.scripts[1].lines[0] == "rem Velm_file saver") {
        loadedAt = pc.clock.Elapsed();
      }
    });
    run.Run();
    return loadedAt;
  }
};

TEST_F(SaverTest, StartsOnlyAfterMoreThanTheIdleTime) {
  ShellRun run(drive.Root(), At(40, "quit"));
  const double loadedAt = SaverLoadedAt(run);
  ASSERT_GT(loadedAt, 0.0);
  // idleStart is taken at step 14, about 12 s in; the saver follows 3 s and a tick later.
  EXPECT_GT(loadedAt, 14.9);
  EXPECT_LT(loadedAt, 15.1);
  EXPECT_EQ(run.shell().idleTime, 3);
}

// The moves come one second apart, less than the idle time, and the last is at 22 s. The saver is
// therefore due at about 25 s; if only the first move counted, it would start at about 16 s.
TEST_F(SaverTest, PointerMovesPostponeIt) {
  std::string replay;
  for (int i = 0; i < 10; ++i)
    replay += At(kInLoop + i, "move " + std::to_string(100 + i) + " 100");
  replay += At(40, "quit");
  ShellRun run(drive.Root(), replay);
  const double loadedAt = SaverLoadedAt(run);
  // One tick is about 0.055 s, so the accepted range is roughly 24.95 to 25.11 s.
  EXPECT_GT(loadedAt, kInLoop + 9 + 3.0 - kTick);
  EXPECT_LT(loadedAt, kInLoop + 9 + 3.0 + 2 * kTick);
}

// The key at 14 s restarts the idle time, which moves the saver from about 15 s to about 17 s.
TEST_F(SaverTest, KeysPostponeIt) {
  ShellRun run(drive.Root(), At(kInLoop + 1, "key a") + At(40, "quit"));
  const double loadedAt = SaverLoadedAt(run);
  EXPECT_GT(loadedAt, kInLoop + 1 + 3.0 - kTick);
  EXPECT_LT(loadedAt, kInLoop + 1 + 3.0 + 2 * kTick);
}

// Replaces the configuration from SetUp before the shell starts; only the sixth line, the switch,
// differs. Quitting at 30 s leaves several idle times in which a saver could wrongly start.
TEST_F(SaverTest, WithTheSwitchOffItNeverStartsAndMovesAreNotNoted) {
  drive.WriteConfig({"12", "velm", "0", "w.bmp", "f.ico", "0", "0.05", "p.ico", "", ""});
  ShellRun run(drive.Root(), At(kInLoop + 1, "move 10 10") + At(30, "quit"));
  float idleAfterStart = -1.0f;
  double loadedAt = 0.0;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    // Samples idleStart once, from 12.5 s on, after start-up has set it and before the move at 14
    // s. The value -1 marks it as not sampled.
    if (pc.clock.Elapsed() > kInLoop - 0.5 && idleAfterStart < 0.0f)
      idleAfterStart = shell.idleStart;
    if (shell.scripts[1].lines[0] == "rem Velm_file saver") loadedAt = pc.clock.Elapsed();
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(loadedAt, 0.0);
  EXPECT_EQ(run.shell().idleStart, idleAfterStart) << "the move did not reset idleStart";
}

TEST_F(SaverTest, StartsAgainAfterMidnight) {
  PcOptions options;
  // idleStart falls about two seconds before midnight and the saver is due about one second after
  // it, so the idle time has to be measured across the timer's return to zero. Elapsed keeps
  // counting from the start, hence a limit near 15 s.
  options.startSeconds = 86400.0 - 14.0;  // the main loop begins just before midnight
  ShellRun run(drive.Root(), At(40, "quit"), options);
  const double loadedAt = SaverLoadedAt(run);
  ASSERT_GT(loadedAt, 0.0);
  EXPECT_LT(loadedAt, 15.2);
}

// The quit at 20 s falls 14 seconds after midnight, which gives a time of 00:00 and a timer below
// 30. The last day of the year makes day, month and year all change at once.
TEST(Midnight, StartUpRunsThroughMidnightAndDateKeepsItsDay) {
  FixtureDrive drive;
  drive.WriteStandard();
  PcOptions options;
  options.startSeconds = 86400.0 - 6.0;  // midnight falls inside the darkening
  options.date = CalendarDate{2026, 12, 31};
  ShellRun run(drive.Root(), At(20, "quit"), options);
  EXPECT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  EXPECT_EQ(shell.SystemVariables.names[1], "date$");
  EXPECT_EQ(shell.SystemVariables.values[1], "01-01-2027");
  EXPECT_EQ(shell.SystemVariables.names[2], "time$");
  EXPECT_EQ(shell.SystemVariables.values[2].substr(0, 5), "00:00");
  EXPECT_EQ(shell.SystemVariables.count, 2);
  EXPECT_LT(run.pc().clock.TimerSeconds(), 30.0f);
}

// Day 9 and month 3 show both the order and the leading zeros: swapped, the text would be
// 03-09-2026.
TEST(MainLoop, DateVariableIsDayMonthYear) {
  FixtureDrive drive;
  drive.WriteStandard();
  PcOptions options;
  options.date = CalendarDate{2026, 3, 9};
  ShellRun run(drive.Root(), At(kInLoop, "quit"), options);
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.shell().SystemVariables.values[1], "09-03-2026");
}

TEST(MainLoop, TabIsNotPassedOnAndOtherKeysStayInLastKey) {
  FixtureDrive drive;
  drive.WriteStandard();
  std::string tabSeen;
  std::string keySeen;
  ShellRun run(drive.Root(),
               At(kInLoop, "key Tab") + At(kInLoop + 1, "key Up") + At(kInLoop + 2, "quit"));
  run.SetProbe([&](Pc& pc, Shell& shell) {
    const double t = pc.clock.Elapsed();
    // Each key is watched for half a second after its own event, and an empty lastKey is skipped
    // so that a later pass cannot wipe what was seen.
    if (t > kInLoop && t < kInLoop + 0.5 && !shell.lastKey.empty()) tabSeen = shell.lastKey;
    if (t > kInLoop + 1 && t < kInLoop + 1.5 && !shell.lastKey.empty()) keySeen = shell.lastKey;
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(tabSeen, "");
  // An extended key is a zero byte followed by its scan code, here H for Up. The length 2 is
  // needed because a plain literal would end at the zero byte and compare as empty.
  EXPECT_EQ(keySeen, std::string("\0H", 2));
}

}  // namespace
}  // namespace velm::testing
