// Start-up paints the wallpaper and one icon per desk file: on the shipped drive and on small
// fixture drives, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "desktop/desk_entry.h"
#include "desktop/desk_fixture.h"
#include "desktop/desk_icons.h"
#include "desktop/picture_reader.h"
#include "support/fixture_drive.h"

namespace velm::testing {
namespace {

namespace fs = std::filesystem;

// Columns of the black strip under the icon at x 30 for a label of n characters.
int StripLeft(int n) {
  return 30 - 16 - n / 2 + 6;
}

// Checks the label strip of the icon in row `row` of the first column: black strip, white
// text inside it, the background just outside.
void ExpectLabel(const Vga& vga, int row, const std::string& label, int outside) {
  // Rows are 60 pixels apart and the strip starts 33 below the row's top, just under the 32-pixel
  // icon: row 0 covers y 33 to 40, row 1 covers 93 to 100. The width is 8 pixels a character plus
  // one column.
  const int n = static_cast<int>(label.size());
  const int y = 60 * row + 33;
  const int left = StripLeft(n);
  int white = 0;
  for (int yy = y; yy <= y + 7; ++yy) {
    EXPECT_EQ(vga.ReadPixel(left, yy), 0) << label;
    for (int x = left; x <= left + 8 * n; ++x) {
      const int p = vga.ReadPixel(x, yy);
      // A stray colour ends this helper at once instead of reporting every pixel, but the calling
      // test goes on.
      ASSERT_TRUE(p == 0 || p == 15) << label << " " << x << "," << yy;
      white += p == 15;
    }
  }
  // An all-black strip would pass the colour check, so text must show: more than 36 white pixels
  // for a label of nine characters.
  EXPECT_GT(white, 4 * n) << label;
  // The column left of the strip still has the background colour, which fixes where the strip
  // begins.
  EXPECT_EQ(vga.ReadPixel(left - 1, y), outside) << label;
}

class ShippedDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { drive.CopyShippedRoot(); }
  FixtureDrive drive;
};

TEST_F(ShippedDesktopTest, PicturesNamedAfterDevicesDrawNothingAndMakeNoFile) {
  // The device names stand where the settings hold the wallpaper, the file icon and the program
  // icon: bare, with an extension and with a colon.
  drive.WriteConfig({"12", "velm", "1", "NUL", "prn.ico", "0", "5", "COM1:", "", ""});
  ShellRun run(drive.Root(), "14 quit\n");
  ASSERT_EQ(run.Run(), 0);
  const Vga& vga = run.pc().vga;
  EXPECT_EQ(vga.ReadPixel(600, 400), 3) << "no wallpaper";
  EXPECT_EQ(vga.ReadPixel(46, 16), 3) << "no icon picture";
  ExpectLabel(vga, 0, "CATCH.BAS", 3);
  std::vector<std::string> gfx;
  for (const auto& entry : fs::directory_iterator(drive.Root() / "gfx")) {
    gfx.push_back(entry.path().filename().string());
  }
  std::sort(gfx.begin(), gfx.end());
  // The whole folder is compared, so a file created under a device name would show up as an extra
  // entry.
  EXPECT_EQ(gfx, (std::vector<std::string>{"file.ico", "program.ico", "velm.bsv", "wallpapr.bmp"}));
}

// Start-up is one operation: with 60 more desk files (each drawing its picture from \gfx) the
// folders are read a handful of times, not once or twice for every icon.
TEST_F(ShippedDesktopTest, StartUpReadsEachFolderAboutOnceWhateverTheIcons) {
  for (int i = 0; i < 60; ++i) drive.Write("desk/F" + std::to_string(i) + ".TXT", "x");
  uint64_t reads = 0;
  ShellRun run(drive.Root(), "14 quit\n");
  run.SetProbe([&](Pc& pc, Shell& shell) {
    if (shell.SystemVariables.count == 2 && reads == 0) reads = pc.dos.FolderReads();
  });
  ASSERT_EQ(run.Run(), 0);
  ASSERT_EQ(run.shell().deskCount, 67);
  EXPECT_GT(reads, 0u);
  EXPECT_LE(reads, 16u);
}

TEST_F(ShippedDesktopTest, StartUpShowsTheWallpaperAndSevenIcons) {
  ShellRun run(drive.Root(), "14 quit\n");
  ASSERT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  const Vga& vga = run.pc().vga;
  ASSERT_EQ(shell.deskCount, 7);
  const std::vector<std::string> labels = {"CATCH.BAS",    "CLOCK.BAS",  "FORM.BAS",  "HELLO.BAS",
                                           "MUSICBOX.BAS", "README.TXT", "SKETCH.BAS"};
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(ReadDeskEntry(shell.DeskEntries[static_cast<size_t>(k)]).FileName(), labels[k - 1]);
  }
  EXPECT_FALSE(drive.Exists("DIRLIST.TXT"));

  // The wallpaper as the 4-bit rule reads it from the file, away from the icons and the
  // pointer: the sun, the mark, the sea, the corner, the plain desktop.
  std::ifstream in(drive.Root() / "gfx" / "wallpapr.bmp", std::ios::binary);
  const std::string wallpaper((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(GetLe(wallpaper, 28, 2), 4u) << "a 4-bit bitmap";
  struct Point {
    int x;
    int y;
  };
  std::set<int> colours;
  for (const Point p : {Point{550, 400}, Point{450, 330}, Point{100, 440}, Point{639, 479},
                        Point{200, 200}, Point{320, 470}, Point{600, 10}}) {
    const int colour = FourBitRuleColour(wallpaper, p.x, p.y);
    colours.insert(colour);
    EXPECT_EQ(vga.ReadPixel(p.x, p.y), colour) << p.x << "," << p.y;
  }
  EXPECT_GE(colours.size(), 4u) << "the points show different parts of the wallpaper";

  // Each icon as wallpaper plus the "file.ico" picture at (30, 60 (k - 1)), drawn on its own.
  Pc reference;
  reference.dos.MapDrive('C', drive.Root());
  reference.vga.SetScreenMode(12);
  Shell expected(reference);
  DrawPictureFile(expected, 0, 0, "C:\\gfx\\wallpapr.bmp");
  for (int row = 0; row < 7; ++row) {
    DrawPictureFile(expected, 30, static_cast<int16_t>(60 * row), "C:\\gfx\\file.ico");
    int differs = 0;
    for (int y = 60 * row; y < 60 * row + 32; ++y) {
      for (int x = 30; x < 62; ++x) {
        ASSERT_EQ(vga.ReadPixel(x, y), reference.vga.ReadPixel(x, y)) << x << "," << y;
        differs += vga.ReadPixel(x, y) != 3;
      }
    }
    EXPECT_GT(differs, 100) << "an icon stands out of the wallpaper in row " << row;
    ExpectLabel(vga, row, labels[static_cast<size_t>(row)], 3);
  }
  EXPECT_EQ(shell.iconX, 30);
  EXPECT_EQ(shell.iconY, 420) << "one full column of seven";
}

class FixtureDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive.WriteStandard();
    // Each picture is a single colour, 4 for files and 5 for programs, so one pixel tells which
    // was drawn.
    drive.Write("gfx/file.ico", MakeIco({{32, 32, 4, [](int, int) { return 4; }}}));
    drive.Write("gfx/program.ico", MakeIco({{32, 32, 4, [](int, int) { return 5; }}}));
  }
  FixtureDrive drive;
};

TEST_F(FixtureDesktopTest, ProgramsGetTheProgramPictureAndFoldersNoIcon) {
  drive.Write("desk/game.exe", "MZ");
  drive.Write("desk/notes.txt", "one\r\n");
  drive.Write("desk/tool.com", "x");
  // "sub" sorts before "tool.com", yet TOOL.COM is expected in row 2, so a folder must not leave a
  // gap either.
  fs::create_directories(drive.Root() / "desk" / "sub");
  ShellRun run(drive.Root(), "14 quit\n");
  ASSERT_EQ(run.Run(), 0);
  const Vga& vga = run.pc().vga;
  ASSERT_EQ(run.shell().deskCount, 3);
  EXPECT_EQ(vga.ReadPixel(30, 0), 5);
  // The last pixel of the 32 x 32 picture that starts at (30, 0).
  EXPECT_EQ(vga.ReadPixel(61, 31), 5);
  EXPECT_EQ(vga.ReadPixel(30, 60), 4);
  EXPECT_EQ(vga.ReadPixel(30, 120), 5);
  EXPECT_EQ(vga.ReadPixel(30, 180), 3) << "no icon for the folder";
  ExpectLabel(vga, 0, "GAME.EXE", 3);
  ExpectLabel(vga, 1, "NOTES.TXT", 3);
  ExpectLabel(vga, 2, "TOOL.COM", 3);
}

TEST_F(FixtureDesktopTest, EightFilesStartASecondColumn) {
  // A to G fill rows 0 to 6, the last at y 360. H goes to the top of the next column, 120 pixels
  // to the right, with nothing below it.
  for (char c = 'A'; c <= 'H'; ++c) drive.Write(std::string("desk/") + c + ".txt", "x");
  ShellRun run(drive.Root(), "14 quit\n");
  ASSERT_EQ(run.Run(), 0);
  const Vga& vga = run.pc().vga;
  EXPECT_EQ(vga.ReadPixel(30, 360), 4);
  EXPECT_EQ(vga.ReadPixel(150, 0), 4);
  EXPECT_EQ(vga.ReadPixel(150, 60), 3);
}

TEST_F(FixtureDesktopTest, AnEmptyDeskStartsWithoutIconsAndTheShellRuns) {
  // There is no quit event here: Escape on the bare desktop must end the run by itself.
  ShellRun run(drive.Root(), "14 key Escape\n");
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.shell().deskCount, 0);
  EXPECT_TRUE(run.shell().DeskEntries[1].empty());
  EXPECT_FALSE(drive.Exists("DIRLIST.TXT"));
}

TEST_F(FixtureDesktopTest, MissingPicturesLeaveTheDesktopPlainButLabelsAreDrawn) {
  drive.Remove("gfx/file.ico");
  drive.WriteConfig({"12", "velm", "1", "nowall.bmp", "file.ico", "0", "5", "program.ico", "", ""});
  drive.Write("desk/notes.txt", "one\r\n");
  ShellRun run(drive.Root(), "14 quit\n");
  ASSERT_EQ(run.Run(), 0);
  const Vga& vga = run.pc().vga;
  EXPECT_EQ(vga.ReadPixel(30, 0), 3);
  EXPECT_EQ(vga.ReadPixel(600, 400), 3);
  ExpectLabel(vga, 0, "NOTES.TXT", 3);
  // Looking for a missing picture must not create it. The names are in capitals because that is
  // how a new file would be named on the host.
  EXPECT_FALSE(drive.Exists("gfx/NOWALL.BMP"));
  EXPECT_FALSE(drive.Exists("gfx/FILE.ICO"));
}

// Icons past the third column take no click: with more desk files than that, one line on the
// terminal at start-up says how many there are, how many open and how many are listed.
TEST_F(FixtureDesktopTest, MoreDeskFilesThanOpenAreNotedOnceOnTheTerminal) {
  struct Case {
    int files;
    const char* line;
  };
  for (const Case c : {Case{21, ""},
                       Case{22,
                            "velm: \\desk holds 22 files; the desktop lists at most 255 of "
                            "them and opens only the first 21 with a click\n"},
                       Case{300,
                            "velm: \\desk holds 300 files; the desktop lists at most 255 of "
                            "them and opens only the first 21 with a click\n"}}) {
    SCOPED_TRACE(c.files);
    drive.Remove("desk");
    for (int i = 1; i <= c.files; ++i) drive.Write("desk/f" + std::to_string(i) + ".txt", "x");
    ShellRun run(drive.Root(), "14 quit\n");
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(run.HostErrors(), c.line);
    EXPECT_EQ(run.shell().deskCount, std::min(c.files, 255));
  }
}

}  // namespace
}  // namespace velm::testing
