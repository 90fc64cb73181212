// The whole start-up on a fixture drive, headless.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <array>

#include "support/fixture_drive.h"

namespace velm::testing {
namespace {

// Runs the shell's start-up on a newly filled drive with a script of timed events, then checks the
// emulated screen, clock, shell state and exit status left behind. GoogleTest builds a new fixture
// object for each test, so files one test changes do not reach the next. The order matters: the
// standard files are written first, a test then overwrites or removes its own, and only then does
// it start the run. Tests that need to see a moment in the middle of a run set a probe before Run.
// The parameterised tests further down spoil one thing per case and compare the reports.
class StartupTest : public ::testing::Test {
 protected:
  FixtureDrive drive;
  void SetUp() override { drive.WriteStandard(); }
};

TEST_F(StartupTest, TextMessagesComeBeforeTheGraphicsMode) {
  // The quit at 2.5 s comes after the three messages but before mode 12 is set, so the text rows
  // can still be read.
  ShellRun run(drive.Root(), "2.5 quit\n");
  EXPECT_EQ(run.Run(), 0);
  const Vga& vga = run.pc().vga;
  EXPECT_EQ(vga.Mode(), 0);
  EXPECT_EQ(vga.TextRow(1).substr(0, 18), "initialization....");
  EXPECT_EQ(vga.TextRow(2).substr(0, 11), "mouse found");
  EXPECT_EQ(vga.TextRow(3).substr(0, 24), "entering in graphic mode");
}

TEST_F(StartupTest, SplashIsPutAt210x150InItsColours) {
  ShellRun run(drive.Root(), "3.5 quit\n");
  EXPECT_EQ(run.Run(), 0);
  const Vga& vga = run.pc().vga;
  ASSERT_EQ(vga.Mode(), 12);
  for (int c = 1; c <= 15; ++c) {
    // Colour c fills a bar 4 pixels wide, checked at its top left and bottom right corners. For c
    // = 15 these are (266, 150) and (269, 181), which also pins the height at 32 rows, 150 to 181.
    EXPECT_EQ(vga.ReadPixel(210 + (c - 1) * 4, 150), c);
    EXPECT_EQ(vga.ReadPixel(210 + (c - 1) * 4 + 3, 181), c);
  }
  EXPECT_EQ(vga.ReadPixel(209, 150), 0);
  // 274 is 210 + 64, the first column right of a picture 64 pixels wide. Columns 270 to 273 are
  // left unchecked.
  EXPECT_EQ(vga.ReadPixel(274, 150), 0);
  EXPECT_EQ(vga.ReadPixel(210, 182), 0);
  EXPECT_EQ(run.shell().FrontImage.size(), 1u) << "the splash buffer is shrunk again";
}

TEST_F(StartupTest, DarkeningGoesAttributeByAttributeWithWaitsOfJustOver300ms) {
  ShellRun run(drive.Root(), "20 quit\n");
  // 0.0 means "not darkened yet". The probe keeps only the first time for each attribute, and
  // index 0 stays unused.
  std::array<double, 16> changedAt{};
  std::array<int32_t, 16> first{};
  for (int a = 0; a < 16; ++a) first[a] = -1;
  run.SetProbe([&](Pc& pc, Shell&) {
    // Palette values before the graphics mode must not count as a darkening, since a match is
    // recorded once and never replaced.
    if (pc.vga.Mode() != 12) return;
    for (int a = 1; a <= 15; ++a) {
      // A pixel's attribute selects a DAC register, and that register holds the colour, so both
      // lookups are needed to get what the screen shows.
      const auto dac = pc.vga.Dac(pc.vga.Attribute(a));
      // Packs the three components into one number with red lowest. Attribute 5 is thus taken as
      // darkened at value 4: red 4, green and blue 0.
      const int32_t value = dac[0] + 256 * dac[1] + 65536 * dac[2];
      if (changedAt[a] == 0.0 && value == a - 1) {
        changedAt[a] = pc.clock.Elapsed();
        first[a] = value;
      }
    }
  });
  EXPECT_EQ(run.Run(), 0);
  for (int a = 1; a <= 15; ++a) {
    ASSERT_GT(changedAt[a], 0.0) << "attribute " << a << " was never darkened";
    EXPECT_EQ(first[a], a - 1);
    if (a > 1) {
      const double gap = changedAt[a] - changedAt[a - 1];
      EXPECT_GT(gap, 0.3) << "attribute " << a;
      // 65536 / 1193182 s is one tick of the PC timer, about 0.055 s. Two ticks of slack put the
      // upper limit near 0.41 s.
      EXPECT_LT(gap, 0.3 + 2 * 65536.0 / 1193182.0) << "attribute " << a;
    }
  }
  EXPECT_GT(changedAt[1], 4.0);
}

TEST_F(StartupTest, DesktopIsPaintedInColour3WithTheDefaultPalette) {
  // Both events are due at 15 s, and the screen dump stands first so that it is written before the
  // run ends.
  ShellRun run(drive.Root(), "15 vram " + (drive.Root() / "desk.pgm").string() + "\n15 quit\n");
  EXPECT_EQ(run.Run(), 0);
  const Vga& vga = run.pc().vga;
  for (auto [x, y] : std::array<std::pair<int, int>, 4>{{{0, 0}, {639, 0}, {0, 479}, {639, 479}}}) {
    EXPECT_EQ(vga.ReadPixel(x, y), 3) << x << "," << y;
  }
  const auto cyan = vga.Dac(vga.Attribute(3));
  EXPECT_EQ(cyan, (std::array<uint8_t, 3>{0, 42, 42}));
  EXPECT_TRUE(drive.Exists("desk.pgm"));
  // The desktop window's size is held as the last coordinate, 639 and 479, not as the pixel counts
  // 640 and 480.
  EXPECT_EQ(run.shell().windows[0].width, 639);
  EXPECT_EQ(run.shell().windows[0].height, 479);
}

TEST_F(StartupTest, ConfigurationLinesAndSaverSettingsAreKept) {
  drive.WriteLines("velm.ini",
                   {"' first comment", "12", "", "' between", "1 ", "wall.bmp", "icon.ico", "1",
                    "0.5", "prog.ico", "nine", "ten", "eleven", "' last line is a comment"});
  ShellRun run(drive.Root(), "15 quit\n");
  EXPECT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  const std::array<std::string, 11> expected = {
      "", "12", "", "1 ", "wall.bmp", "icon.ico", "1", "0.5", "prog.ico", "nine", "ten"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(shell.ConfigLines[i], expected[i]) << "line " << i;
  EXPECT_EQ(shell.configCount, 10);
  EXPECT_EQ(shell.saverSwitch, 1);
  EXPECT_EQ(shell.idleTime, 30);
  EXPECT_EQ(shell.screenMode, 12);
}

TEST_F(StartupTest, BootScriptIsLoadedAndRunsInTheMainLoop) {
  drive.WriteLines("system/boot.BAS",
                   {"rem Velm_file", "dim a%", "let a% = 41", "let a% inc 1", ""});
  ShellRun run(drive.Root(), "15 quit\n");
  EXPECT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  EXPECT_EQ(shell.ScriptCount, 1);
  EXPECT_EQ(shell.CurrentSlot, 1);
  const ScriptSlot& slot = shell.scripts[1];
  EXPECT_EQ(slot.lineCount, 5);
  // Script lines count from 0, so the fifth and last line, the empty one, is number 4. Slots and
  // variables count from 1.
  EXPECT_EQ(slot.programCounter, 4) << "halted on the empty line";
  EXPECT_EQ(slot.intNames[1], "a%");
  EXPECT_EQ(slot.intValues[1], 42);
}

TEST_F(StartupTest, EscapeTypedDuringStartUpEndsTheShellAtOnce) {
  ShellRun run(drive.Root(), "1.5 key Escape\n");
  double endedAt = 0.0;
  EXPECT_EQ(run.Run(), 0);
  endedAt = run.pc().clock.Elapsed();
  // Every SleepSeconds wait returns at once with the key waiting; the darkening does not.
  EXPECT_LT(endedAt, 1.5 + 15 * 0.34 + 2.1 + 0.5);
  // Fifteen darkening steps of at least 0.3 s still run after the key at 1.5 s, so the end cannot
  // come before 6.0 s. The upper limit above works out at 9.2 s.
  EXPECT_GT(endedAt, 1.5 + 15 * 0.3);
  EXPECT_EQ(run.pc().vga.Mode(), 0);
}

TEST(StartupConfiguration, AHugeLineIsHeldToTheLineLimitAndTheLinesAfterItKeepTheirNumbers) {
  FixtureDrive drive;
  drive.WriteStandard();
  drive.WriteConfig(
      {"12", std::string(5'000'000, 'v'), "0", "w.bmp", "f.ico", "0", "5", "p.ico", "", ""});
  ShellRun run(drive.Root(), "");
  // Called directly, without Run, so only the reading of the configuration is tested.
  ReadConfiguration(run.shell());
  EXPECT_EQ(run.shell().configCount, 10);
  EXPECT_EQ(run.shell().ConfigLines[2], std::string(Dos::kMaxLineLength, 'v'));
  EXPECT_EQ(run.shell().ConfigLines[3], "0");
  EXPECT_EQ(run.shell().ConfigLines[8], "p.ico");
}

// One way to spoil the standard drive, with the report it must cause. The name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct StartupFailure {
  const char* name;
  std::function<void(FixtureDrive&)> spoil;
  const char* report;
};

class StartupFailureTest : public ::testing::TestWithParam<StartupFailure> {};

TEST_P(StartupFailureTest, EndsWithTheReportAndANonZeroStatus) {
  FixtureDrive drive;
  drive.WriteStandard();
  GetParam().spoil(drive);
  ShellRun run(drive.Root(), "");
  EXPECT_EQ(run.Run(), 1);
  // Searched for as a part of the output, because the terminal line also carries the action and
  // the path in front of the report.
  EXPECT_NE(run.Terminal().find(GetParam().report), std::string::npos) << run.Terminal();
  EXPECT_EQ(run.pc().vga.Mode(), 0);
  EXPECT_NE(run.pc().vga.TextRow(1).find(GetParam().report), std::string::npos);
}

// The cases keep similar causes apart: a missing file gives "File not found", a missing folder
// "Path not found", an empty text file "Input past end of file".
INSTANTIATE_TEST_SUITE_P(
    Startup, StartupFailureTest,
    ::testing::Values(
        StartupFailure{"NoConfiguration", [](FixtureDrive& d) { d.Remove("velm.ini"); },
                       "File not found"},
        StartupFailure{"EmptyConfiguration", [](FixtureDrive& d) { d.Write("velm.ini", ""); },
                       "Input past end of file"},
        StartupFailure{"NoSplash", [](FixtureDrive& d) { d.Remove("gfx/velm.bsv"); },
                       "File not found"},
        StartupFailure{"NoGfxFolder", [](FixtureDrive& d) { d.Remove("gfx"); }, "Path not found"},
        StartupFailure{"NoBootScript", [](FixtureDrive& d) { d.Remove("system/boot.BAS"); },
                       "File not found"},
        StartupFailure{"EmptyBootScript", [](FixtureDrive& d) { d.Write("system/boot.BAS", ""); },
                       "Input past end of file"},
        StartupFailure{"NoSystemFolder", [](FixtureDrive& d) { d.Remove("system"); },
                       "Path not found"},
        StartupFailure{"SplashNotAnImageFile",
                       [](FixtureDrive& d) { d.Write("gfx/velm.bsv", "hello"); },
                       "Bad file format"}),
    [](const ::testing::TestParamInfo<StartupFailure>& failure) { return failure.param.name; });

struct ReportedFailure {
  const char* name;
  std::function<void(FixtureDrive&)> spoil;
  const char* screen;    // the DOS report, exactly as the text screen shows it
  const char* terminal;  // the line on the host terminal
};

class ReportedFailureTest : public ::testing::TestWithParam<ReportedFailure> {};

TEST_P(ReportedFailureTest, TheTerminalLineSaysWhatWasBeingDoneAndWithWhichPath) {
  FixtureDrive drive;
  drive.WriteStandard();
  GetParam().spoil(drive);
  // The Escape ends a run that the spoiled drive did not stop, so such a case fails on its exit
  // status.
  ShellRun run(drive.Root(), "14 key Escape\n");
  EXPECT_EQ(run.Run(), 1);
  EXPECT_EQ(run.pc().vga.Mode(), 0);
  std::string row = run.pc().vga.TextRow(1);
  // Cuts the blanks that pad the row. On a row of blanks only, find_last_not_of gives npos, and
  // npos + 1 wraps to 0, so the row becomes empty.
  row.erase(row.find_last_not_of(' ') + 1);
  EXPECT_EQ(row, GetParam().screen);
  // An exact comparison, so a second line on the host's error output fails the test too.
  EXPECT_EQ(run.HostErrors(), std::string(GetParam().terminal) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Startup, ReportedFailureTest,
    ::testing::Values(
        ReportedFailure{"WallpaperInAMissingFolder",
                        [](FixtureDrive& d) {
                          // The fourth line names the picture, which is looked up below \gfx, so a
                          // folder inside the name must exist there.
                          d.WriteConfig({"12", "velm", "1", "walls\\walpaper.bmp", "file.ico", "0",
                                         "5", "program.ico", "", ""});
                        },
                        "Path not found",
                        "velm: opening C:\\gfx\\walls\\walpaper.bmp: Path not found"},
        ReportedFailure{
            "EmptyPictureName",
            [](FixtureDrive& d) {
              // With an empty fourth line the path ends at the folder, which is reported as a bad
              // name and not as a missing file.
              d.WriteConfig({"12", "velm", "1", "", "file.ico", "0", "5", "program.ico", "", ""});
            },
            "Bad file name", "velm: opening C:\\gfx\\: Bad file name"},
        ReportedFailure{"NoBootScript", [](FixtureDrive& d) { d.Remove("system/boot.BAS"); },
                        "File not found", "velm: opening C:\\system\\boot.BAS: File not found"},
        ReportedFailure{"SplashNotAnImageFile",
                        [](FixtureDrive& d) { d.Write("gfx/velm.bsv", "hello"); },
                        "Bad file format", "velm: loading C:\\gfx\\velm.bsv: Bad file format"},
        // The desk listing is the first file written there.
        ReportedFailure{"NoTmpFolder", [](FixtureDrive& d) { d.Remove("tmp"); }, "Path not found",
                        "velm: opening C:\\tmp\\DIRLIST.TXT: Path not found"}),
    [](const ::testing::TestParamInfo<ReportedFailure>& failure) { return failure.param.name; });

TEST(StartupReportedFailure, ATmpFolderGoneByShutdownIsReportedThere) {
  FixtureDrive drive;
  drive.WriteStandard();
  ShellRun run(drive.Root(), "14 key Escape\n");
  const std::filesystem::path tmp = drive.Root() / "tmp";
  run.SetProbe([&](Pc& pc, Shell&) {
    // \tmp must outlive the start-up, which writes its listing there, and be gone before the
    // Escape at 14 s. Later calls of the probe find nothing to remove, which is no error for
    // remove_all.
    if (pc.clock.Elapsed() > 13.5) std::filesystem::remove_all(tmp);
  });
  EXPECT_EQ(run.Run(), 1);
  EXPECT_EQ(run.HostErrors(), "velm: deleting C:\\tmp\\*.*: Path not found\n");
}

TEST(StartupNoMouse, MessageStaysUntilAKeyThenTheProgramEnds) {
  FixtureDrive drive;
  drive.WriteStandard();
  PcOptions options;
  options.mouseInstalled = false;
  ShellRun run(drive.Root(), "7 key a\n", options);
  EXPECT_EQ(run.Run(), 1);
  EXPECT_GE(run.pc().clock.Elapsed(), 7.0);
  // The narrow range from 7.0 to 7.1 s shows that the key at 7 s ended the wait, not a timeout.
  EXPECT_LT(run.pc().clock.Elapsed(), 7.1);
  EXPECT_EQ(run.pc().vga.Mode(), 0);
  EXPECT_EQ(run.Terminal(), "initialization....\nmouse not found,exiting...\n");
  EXPECT_EQ(run.shell().configCount, 0) << "the configuration is not read";
}

}  // namespace
}  // namespace velm::testing
