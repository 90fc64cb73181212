// Bitmap and icon pictures drawn pixel by pixel: row layouts, colour rules, icons, and files that
// are missing, empty, odd or broken.
#include "desktop/picture_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../../tools/icon_pictures.h"
#include "../../tools/picture_formats.h"
#include "../../tools/wallpaper_picture.h"
#include "desk_fixture.h"
#include "platform/dos/dos.h"
#include "support/case_name.h"
#include "support/test_data.h"

namespace velm::testing {
namespace {

// Writes small bitmap and icon files to the temporary drive, draws them with DrawPictureFile and
// compares the emulated screen pixel by pixel. Mode sets the screen mode and paints a background
// colour; Draw places a picture; Untouched and Drawn then judge the whole screen against that
// background. Mode therefore has to run before each drawing that is counted. The later tests
// replace the hand-made files with pictures from the project's generators and with real files on
// drive D:, which are skipped where the test data is absent.
class PictureReaderTest : public DeskFixture {
 protected:
  // Mode 13h has a background no 4- or 8-bit rule can give; pictures drawn on it avoid 250.
  void Mode(int mode, int background = -1) {
    // An explicit background wins; otherwise mode 13 gets 250 and other modes get 9. A 16-colour
    // mode has no spare colour, so pictures counted there must not contain the background.
    background_ = background >= 0 ? background : mode == 13 ? 250 : 9;
    // The mode comes first because the width and height used for the fill depend on it.
    pc_.vga.SetScreenMode(mode);
    pc_.vga.FillBox(0, 0, pc_.vga.Width() - 1, pc_.vga.Height() - 1, background_);
  }
  int background_ = 9;
  // The name is taken from the root of drive C:. Coordinates are narrowed to 16 bits and may be
  // negative.
  void Draw(int x, int y, const std::string& name) {
    DrawPictureFile(shell_, static_cast<int16_t>(x), static_cast<int16_t>(y), "C:\\" + name);
  }
  // Every pixel of the screen still shows the background.
  bool Untouched() const {
    for (uint8_t p : pc_.vga.Pixels()) {
      if (p != background_) return false;
    }
    return true;
  }
  // Counts pixels that differ from the background; a picture pixel of the same colour would be
  // missed.
  int Drawn() const {
    int n = 0;
    for (uint8_t p : pc_.vga.Pixels()) n += p != background_;
    return n;
  }
};

// The colour a value gives by the rules: 4 bits as is, 8 bits divided by 8, 24 bits the blue byte.
int RuleColour(int bits, int value) {
  return bits == 8 ? value / 8 : value;
}

struct RowCase {
  int bits;
  int width;
  int height;
};

class RowLayoutTest : public PictureReaderTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowLayoutTest, RowsAreReadWithTheirPaddingAndDrawnBottomUp) {
  const RowCase c = GetParam();
  Mode(13);  // 256 colours: every rule value shows as it is
  // 4-bit values reach 15. The others stay below 250, so a 24-bit pixel, drawn with its value as
  // it is, cannot equal the background.
  const int modulus = c.bits == 4 ? 16 : 250;
  // Neighbours differ along both axes, so a shift by one pixel or one row shows: in 4 bits, pixels
  // 0 and 1 of row 0 are 5 and 10, and pixel 0 of row 1 is 0.
  auto value = [&](int p, int row) { return (p * 37 + row * 11 + 5) % modulus; };
  WriteFile("pic.bmp", MakeBmp(c.width, c.height, c.bits, value));
  Draw(50, 40, "pic.bmp");
  for (int row = 0; row < c.height; ++row) {
    // With height 3, file row 0 is drawn at y 42 and file row 2 at y 40.
    const int y = 40 + c.height - 1 - row;
    for (int p = 0; p < c.width; ++p) {
      ASSERT_EQ(pc_.vga.ReadPixel(50 + p, y), RuleColour(c.bits, value(p, row)))
          << "pixel " << p << " of file row " << row;
    }
    EXPECT_EQ(pc_.vga.ReadPixel(50 + c.width, y), background_) << "nothing right of the width";
    EXPECT_EQ(pc_.vga.ReadPixel(49, y), background_);
  }
  EXPECT_EQ(pc_.vga.ReadPixel(50, 39), background_);
  EXPECT_EQ(pc_.vga.ReadPixel(50, 40 + c.height), background_);
  // The total also catches stray pixels away from the edges tested above.
  EXPECT_EQ(Drawn(), c.width * c.height);
}

// The widths give rows with and without padding. In 4 bits, width 30 needs 15 bytes and is stored
// in 16, while width 31 fills 16 exactly; in 24 bits, width 5 needs 15 bytes and width 4 exactly
// 12.
INSTANTIATE_TEST_SUITE_P(Widths, RowLayoutTest,
                         ::testing::Values(RowCase{4, 30, 3}, RowCase{4, 31, 3}, RowCase{4, 1, 2},
                                           RowCase{4, 8, 2}, RowCase{8, 10, 3}, RowCase{8, 4, 3},
                                           RowCase{8, 1, 2}, RowCase{24, 5, 3}, RowCase{24, 4, 2},
                                           RowCase{24, 1, 3}),
                         [](const auto& testCase) {
                           return "Bits" + std::to_string(testCase.param.bits) + "_Width" +
                                  std::to_string(testCase.param.width) + "_Height" +
                                  std::to_string(testCase.param.height);
                         });

TEST_F(PictureReaderTest, FourBitWidth31TakesItsLastPixelFromTheHighBitsOfByte16) {
  Mode(12);
  std::string file = MakeBmp(31, 1, 4, [](int p, int) { return p == 30 ? 13 : 1; });
  // Row bytes start at 54 + 64; byte 16 of the row holds pixel 30 high and padding low.
  ASSERT_EQ(file.size(), 54u + 64u + 16u);
  // Pixel 30 is 13, the high digit D; the low digit E is filler that must not appear at x 31.
  EXPECT_EQ(static_cast<unsigned char>(file[54 + 64 + 15]), 0xDEu);
  WriteFile("w31.bmp", file);
  Draw(0, 0, "w31.bmp");
  EXPECT_EQ(pc_.vga.ReadPixel(30, 0), 13);
  EXPECT_EQ(pc_.vga.ReadPixel(31, 0), background_);
}

TEST_F(PictureReaderTest, EightBitValuesAreDividedByEight) {
  Mode(13);
  const std::vector<int> values = {255, 7, 8, 0, 128, 15, 16, 200};
  WriteFile("p8.bmp", MakeBmp(static_cast<int>(values.size()), 1, 8,
                              [&](int p, int) { return values[static_cast<size_t>(p)]; }));
  Draw(0, 0, "p8.bmp");
  // The division drops the remainder: 15 / 8 is 1 and 7 / 8 is 0.
  const std::vector<int> expected = {31, 0, 1, 0, 16, 1, 2, 25};
  for (size_t p = 0; p < values.size(); ++p) {
    EXPECT_EQ(pc_.vga.ReadPixel(static_cast<int>(p), 0), expected[p]) << "value " << values[p];
  }
}

TEST_F(PictureReaderTest, EightBitColoursKeepTheirLowFourBitsInMode12) {
  Mode(12);
  WriteFile("p8.bmp", MakeBmp(2, 1, 8, [](int p, int) { return p == 0 ? 255 : 7; }));
  Draw(0, 0, "p8.bmp");
  // 255 / 8 is 31, binary 11111; a 16-colour screen keeps the low four bits, 15.
  EXPECT_EQ(pc_.vga.ReadPixel(0, 0), 31 & 15);
  EXPECT_EQ(pc_.vga.ReadPixel(1, 0), 0);
}

TEST_F(PictureReaderTest, EightBitRowsStartAtTheDataOffset) {
  Mode(13);
  WriteFile("gap.bmp", MakeBmp(
                           4, 2, 8, [](int p, int row) { return 8 * (p + 4 * row + 1); }, 0,
                           std::string(12, static_cast<char>(0xF8))));
  Draw(0, 0, "gap.bmp");
  // File row 0 is the lower one: its first value 8 gives colour 1. The last value of row 1 is 64
  // and gives 8. Reading from the gap would give 0xF8 / 8 = 31.
  EXPECT_EQ(pc_.vga.ReadPixel(0, 1), 1);
  EXPECT_EQ(pc_.vga.ReadPixel(3, 0), 8);
}

TEST_F(PictureReaderTest, FourBitRowsFollowTheSixteenPaletteEntriesWhateverTheOffset) {
  Mode(12);
  // Four extra bytes before the rows: the reader still starts at 54 + 64, so it reads them.
  WriteFile("gap4.bmp",
            MakeBmp(
                8, 1, 4, [](int, int) { return 5; }, 0, std::string(4, static_cast<char>(0x12))));
  Draw(0, 0, "gap4.bmp");
  // The first gap byte 0x12 supplies two pixels, 1 and 2; starting at the stated offset would give
  // 5.
  EXPECT_EQ(pc_.vga.ReadPixel(0, 0), 1);
  EXPECT_EQ(pc_.vga.ReadPixel(1, 0), 2);
}

TEST_F(PictureReaderTest, TwentyFourBitsLoadAGreyRampAndDrawTheBlueByte) {
  Mode(13);
  WriteFile("rgb.bmp", MakeBmp(3, 1, 24, [](int p, int) { return p == 0 ? 200 : p == 1 ? 3 : 0; }));
  Draw(10, 10, "rgb.bmp");
  // The helper puts 0x11 and 0x22 in the other two bytes of each pixel, so 200 can come from the
  // blue byte alone.
  EXPECT_EQ(pc_.vga.ReadPixel(10, 10), 200);
  EXPECT_EQ(pc_.vga.ReadPixel(11, 10), 3);
  EXPECT_EQ(pc_.vga.ReadPixel(12, 10), 0);
  for (int level : {0, 1, 3, 4, 100, 128, 254, 255}) {
    // The palette registers hold six bits per part, 0 to 63, so a level is divided by 4: 255
    // becomes 63 and 3 becomes 0.
    const uint8_t grey = static_cast<uint8_t>(level / 4);
    EXPECT_EQ(pc_.vga.Dac(level), (std::array<uint8_t, 3>{grey, grey, grey})) << level;
  }
}

TEST_F(PictureReaderTest, IconImagesAreDrawnAtTheSamePlaceInDirectoryOrder) {
  Mode(12);
  WriteFile("three.ico", MakeIco({{8, 2, 4, [](int, int) { return 1; }},
                                  {6, 2, 8, [](int, int) { return 16; }},
                                  {4, 2, 4, [](int, int) { return 3; }}}));
  Draw(100, 50, "three.ico");
  // Each image is narrower than the one before, so a strip of every image stays visible: 3 on top,
  // then 2 from the 8-bit value 16, then 1.
  for (int y = 50; y <= 51; ++y) {
    for (int x = 100; x <= 103; ++x) EXPECT_EQ(pc_.vga.ReadPixel(x, y), 3);
    for (int x = 104; x <= 105; ++x) EXPECT_EQ(pc_.vga.ReadPixel(x, y), 2);
    for (int x = 106; x <= 107; ++x) EXPECT_EQ(pc_.vga.ReadPixel(x, y), 1);
  }
  // The widest image is 8 by 2 and the others lie inside it, so 16 pixels differ from the
  // background.
  EXPECT_EQ(Drawn(), 16);
}

TEST_F(PictureReaderTest, IconHeightsAreHalvedBitmapHeightsAreNot) {
  Mode(12);
  // The header says 64 rows: 32 of image and the mask.
  WriteFile("tall.ico", MakeIco({{8, 32, 4, [](int, int row) { return row == 31 ? 14 : 4; }}}));
  Draw(0, 10, "tall.ico");
  // Row 31 is the last image row in the file and so the top one on the screen. Without halving,
  // the picture would be 64 rows high and start drawing lower.
  EXPECT_EQ(pc_.vga.ReadPixel(0, 10), 14);
  EXPECT_EQ(pc_.vga.ReadPixel(0, 41), 4);
  EXPECT_EQ(pc_.vga.ReadPixel(0, 42), background_);
  EXPECT_EQ(Drawn(), 8 * 32);

  Mode(12);
  WriteFile("tall.bmp", MakeBmp(8, 6, 4, [](int, int) { return 4; }));
  Draw(0, 10, "tall.bmp");
  EXPECT_EQ(Drawn(), 8 * 6);
}

TEST_F(PictureReaderTest, MissingAndEmptyFilesDrawNothingAndOnlyTheEmptyOneStays) {
  Mode(12);
  // Opening a missing file creates it, so the reader has to tell a file it made itself from an
  // empty one that was there before.
  Draw(0, 0, "MISSING.BMP");
  EXPECT_TRUE(Untouched());
  EXPECT_FALSE(Exists("MISSING.BMP")) << "the file the open made is removed";
  EXPECT_FALSE(pc_.dos.IsOpen(255));
  WriteFile("EMPTY.BMP", "");
  Draw(0, 0, "EMPTY.BMP");
  EXPECT_TRUE(Untouched());
  EXPECT_TRUE(Exists("EMPTY.BMP")) << "a file of the user's is never deleted";
  EXPECT_FALSE(pc_.dos.IsOpen(255));
}

TEST_F(PictureReaderTest, DeviceNamesDrawNothingAndLeaveNoFile) {
  Mode(12);
  // A device name stays a device with an extension or a colon added, so none of these may turn
  // into a file on the host.
  for (const char* name : {"NUL", "PRN.BMP", "COM1.ICO", "LPT2:", "CON", "AUX.BMP"}) {
    Draw(0, 0, name);
    EXPECT_FALSE(pc_.dos.IsOpen(255)) << name;
  }
  EXPECT_TRUE(Untouched());
  EXPECT_TRUE(std::filesystem::is_empty(Folder()));
}

TEST_F(PictureReaderTest, FilesThatAreNeitherBitmapNorIconDrawNothing) {
  Mode(12);
  std::string file = MakeIco({{8, 2, 4, [](int, int) { return 1; }}});
  // An icon file starts with a zero word; this makes it 1 while the directory and image behind it
  // stay valid.
  file[0] = 1;  // would be an icon but for its first word
  WriteFile("odd.ico", file);
  Draw(0, 0, "odd.ico");
  EXPECT_TRUE(Untouched());
  WriteFile("text.bmp", "hello, this is no picture at all\r\n");
  Draw(0, 0, "text.bmp");
  EXPECT_TRUE(Untouched());
  // Half of the two-letter bitmap mark is not enough, and the file ends before any header field.
  WriteFile("tiny.bmp", "B");
  Draw(0, 0, "tiny.bmp");
  EXPECT_TRUE(Untouched());
}

TEST_F(PictureReaderTest, UnsupportedBitCountsAndNonPositiveSizesDrawNothing) {
  struct Case {
    int32_t width;
    int32_t height;
    int bits;
  };
  const std::vector<Case> cases = {{8, 4, 1},  {8, 4, 2}, {8, 4, 16},  {8, 4, 32}, {8, 0, 8},
                                   {8, -4, 8}, {0, 4, 8}, {-8, 4, 24}, {-8, 4, 4}, {8, 4, 0}};
  for (const Case& c : cases) {
    Mode(12);
    // The file is built with usable sizes and the header is replaced afterwards, so there is
    // plenty of pixel data and a refusal must come from the header. The value 255 would show as
    // colour 15 in each supported depth.
    std::string file = MakeBmp(c.width > 0 ? c.width : 8, c.height > 0 ? c.height : 4,
                               c.bits == 4 || c.bits == 8 || c.bits == 24 ? c.bits : 8,
                               [](int, int) { return 255; });
    // Rewrite the size and bit count in the header.
    std::string header = InfoHeader(c.width, c.height, c.bits);
    file.replace(14, 40, header);
    WriteFile("case.bmp", file);
    Draw(0, 0, "case.bmp");
    EXPECT_TRUE(Untouched()) << c.width << "x" << c.height << "x" << c.bits;
  }
}

TEST_F(PictureReaderTest, RowsPastTheEndOfTheFileReadAsZeroBytes) {
  Mode(12);
  std::string file = MakeBmp(4, 4, 8, [](int, int) { return 8 * 7; });
  // A row takes 4 bytes, so 8 bytes are two rows. Those are the last in the file, which means the
  // top two on the screen, y 0 and 1.
  file.resize(file.size() - 8);  // the last two rows are gone
  WriteFile("short.bmp", file);
  Draw(0, 0, "short.bmp");
  EXPECT_EQ(pc_.vga.ReadPixel(0, 3), 7) << "first file row, bottom";
  EXPECT_EQ(pc_.vga.ReadPixel(0, 2), 7);
  EXPECT_EQ(pc_.vga.ReadPixel(0, 1), 0);
  EXPECT_EQ(pc_.vga.ReadPixel(3, 0), 0);

  Mode(12);
  WriteFile("far.bmp", MakeBmp(
                           4, 2, 8, [](int, int) { return 80; }, 100000));
  // MakeBmp pads up to the offset: cut the file back to its headers.
  std::string far = MakeBmp(
      4, 2, 8, [](int, int) { return 80; }, 100000);
  // Keeps the headers and the 256 palette entries of 4 bytes; the header still names offset
  // 100000, past the end of the file.
  far.resize(54 + 1024);
  WriteFile("far.bmp", far);
  Draw(0, 0, "far.bmp");
  EXPECT_EQ(pc_.vga.ReadPixel(0, 0), 0);
  EXPECT_EQ(pc_.vga.ReadPixel(3, 1), 0);
  // The rows are drawn as colour 0, not skipped: all 8 pixels differ from background 9.
  EXPECT_EQ(Drawn(), 8);
}

TEST_F(PictureReaderTest, HugeSizesFinishAndDrawOnlyWhatLandsOnTheScreen) {
  Mode(12);
  std::string file = MakeBmp(4, 2, 24, [](int, int) { return 6; });
  // Only the header grows: it claims over a thousand million pixels while the file keeps two short
  // rows.
  file.replace(14, 40, InfoHeader(32767, 32767, 24));
  WriteFile("huge.bmp", file);
  const auto start = std::chrono::steady_clock::now();
  Draw(0, 0, "huge.bmp");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(Drawn(), 640 * 480) << "every screen pixel is in the picture";
  // The file's rows are the bottom rows of a 32767-row picture: far below the screen.
  EXPECT_EQ(pc_.vga.ReadPixel(0, 479), 0);
}

TEST_F(PictureReaderTest, IconCountsAreHeldToTheDirectoryTheFileHolds) {
  Mode(12);
  std::string file = MakeIco({{4, 2, 4, [](int, int) { return 2; }}});
  // The count is stored low byte first: 0x30, 0x75 is 0x7530, or 30000, but the file has room for
  // one directory entry.
  file[4] = static_cast<char>(0x30);  // 30000 images claimed
  file[5] = static_cast<char>(0x75);
  WriteFile("many.ico", file);
  Draw(0, 0, "many.ico");
  EXPECT_EQ(pc_.vga.ReadPixel(0, 0), 2);
  // As a signed 16-bit number 0xFFFF is -1, so there is no image to draw.
  file[4] = static_cast<char>(0xFF);  // -1 images
  file[5] = static_cast<char>(0xFF);
  Mode(12);
  WriteFile("none.ico", file);
  Draw(0, 0, "none.ico");
  EXPECT_TRUE(Untouched());
}

TEST_F(PictureReaderTest, AnIconEntryWhoseOffsetIsZeroNamesNoImage) {
  Mode(12);
  std::string file =
      MakeIco({{4, 2, 4, [](int, int) { return 3; }}, {4, 2, 4, [](int, int) { return 5; }}});
  // Entry 1 names offset 0. Read there, the file's own start would be a 4-bit image 2 pixels
  // wide and 4 rows high (entry 1's colour count 8, its size word 4) drawn from image 1's rows.
  file[6 + 2] = 8;
  file.replace(6 + 8, 4, std::string("\x04\x00\x00\x00", 4));
  file.replace(6 + 12, 4, std::string(4, '\0'));
  WriteFile("zero.ico", file);
  Draw(0, 0, "zero.ico");
  EXPECT_EQ(pc_.vga.ReadPixel(0, 0), 5) << "entry 2 is still drawn";
  EXPECT_EQ(pc_.vga.ReadPixel(3, 1), 5);
  // The real image has two rows. Rows 2 and 3 would be covered just by the false image, so they
  // show whether it was drawn.
  EXPECT_EQ(pc_.vga.ReadPixel(0, 2), background_);
  EXPECT_EQ(pc_.vga.ReadPixel(1, 3), background_);
  EXPECT_EQ(Drawn(), 8);
}

TEST_F(PictureReaderTest, PicturesPartlyOffTheScreenDrawTheirVisiblePart) {
  // Values run from 1 to 8 and so avoid background 9, which lets Drawn count each visible pixel.
  auto value = [](int p, int row) { return 1 + (p + 3 * row) % 8; };
  WriteFile("edge.bmp", MakeBmp(9, 7, 4, value));
  struct Place {
    int x;
    int y;
  };
  // One place for each corner region: at (-3, -2) 6 by 5 pixels remain, at (635, 476) 5 by 4, at
  // (-8, 475) 1 by 5 and at (636, -6) 4 by 1.
  for (const Place at : {Place{-3, -2}, Place{635, 476}, Place{-8, 475}, Place{636, -6}}) {
    Mode(12);
    Draw(at.x, at.y, "edge.bmp");
    int expectedDrawn = 0;
    for (int row = 0; row < 7; ++row) {
      for (int p = 0; p < 9; ++p) {
        const int x = at.x + p;
        const int y = at.y + 7 - 1 - row;
        // The parts outside must vanish; a pixel wrapped to the other side of the screen would
        // raise the count.
        if (x < 0 || x >= 640 || y < 0 || y >= 480) continue;
        ++expectedDrawn;
        EXPECT_EQ(pc_.vga.ReadPixel(x, y), value(p, row)) << at.x << "," << at.y;
      }
    }
    EXPECT_EQ(Drawn(), expectedDrawn) << at.x << "," << at.y;
  }
}

TEST_F(PictureReaderTest, ThePointerIsHiddenForTheWholeCallOnEveryWayOut) {
  WriteFile("ok.bmp", MakeBmp(40, 30, 4, [](int, int) { return 12; }));
  WriteFile("ok.ico", MakeIco({{32, 32, 4, [](int, int) { return 12; }}}));
  WriteFile("bad.bmp", "XY1234");
  WriteFile("EMPTY.BMP", "");
  // Two files are drawn and three are given up at different points: wrong mark, empty, missing.
  for (const std::string name : {"ok.bmp", "ok.ico", "bad.bmp", "EMPTY.BMP", "GONE.BMP"}) {
    Mode(12);
    pc_.mouse.Reset();
    pc_.mouse.MoveToPixel(10, 10);
    pc_.mouse.Show();
    ASSERT_TRUE(pc_.mouse.Visible());
    Draw(0, 0, name);
    // Show left the counter at 0, so each hide inside the call has to be matched by one show,
    // whichever way the call ends.
    EXPECT_EQ(pc_.mouse.VisibilityCounter(), 0) << name;
    // Hiding puts back what the pointer covered: the picture when the pointer was hidden while
    // it was drawn.
    pc_.mouse.Hide();
    const bool picture = name == "ok.bmp" || name == "ok.ico";
    EXPECT_EQ(pc_.vga.ReadPixel(12, 12), picture ? 12 : background_) << name;
    EXPECT_EQ(pc_.vga.ReadPixel(11, 14), picture ? 12 : background_) << name;
  }
}

TEST_F(PictureReaderTest, File255StaysOpenAndTheNextCallReopensIt) {
  Mode(12);
  WriteFile("a.bmp", MakeBmp(2, 2, 4, [](int, int) { return 1; }));
  WriteFile("b.bmp", MakeBmp(2, 2, 4, [](int, int) { return 2; }));
  Draw(0, 0, "a.bmp");
  // After a drawn picture number 255 stays in use, unlike after a missing or empty file. The next
  // call must release it before it can open its own file.
  EXPECT_TRUE(pc_.dos.IsOpen(255));
  Draw(0, 0, "b.bmp");
  EXPECT_TRUE(pc_.dos.IsOpen(255));
  EXPECT_EQ(pc_.vga.ReadPixel(0, 0), 2);
}

// --- the project's own pictures ------------------------------------------------------------

std::string AsText(const tools::Bytes& bytes) {
  // Copies by range, so zero bytes in the picture data do not end the string.
  return std::string(bytes.begin(), bytes.end());
}

// The generators of the shipped pictures write 4-bit bitmaps and icons with every field a
// picture tool writes: the reader gives back each of their pixels, with no outside files.
TEST_F(PictureReaderTest, TheGeneratorsPicturesReadBackPixelForPixel) {
  const tools::IndexedPicture wallpaper = tools::MakeWallpaper();
  WriteFile("wall.bmp", AsText(tools::EncodeBmp4(wallpaper)));
  // The wallpaper covers the whole screen and is compared pixel by pixel, so its colours may
  // include the background.
  Mode(12, 0);
  Draw(0, 0, "wall.bmp");
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      ASSERT_EQ(pc_.vga.ReadPixel(x, y), wallpaper.At(x, y)) << x << "," << y;
    }
  }

  // Two images in one icon: both at the same place, the second over the first.
  const tools::IndexedPicture file = tools::MakeFileIcon();
  const tools::IndexedPicture program = tools::MakeProgramIcon();
  WriteFile("two.ico", AsText(tools::EncodeIco4({file, program})));
  Mode(12);
  Draw(100, 50, "two.ico");
  int differ = 0;
  for (int y = 0; y < program.height; ++y) {
    for (int x = 0; x < program.width; ++x) {
      ASSERT_EQ(pc_.vga.ReadPixel(100 + x, 50 + y), program.At(x, y)) << x << "," << y;
      // If both images were alike, the comparison above could not tell which was drawn last; this
      // counts where they differ.
      differ += file.At(x, y) != program.At(x, y);
    }
  }
  EXPECT_GT(differ, 0) << "the second image shows";
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= 100 && x < 100 + program.width && y >= 50 && y < 50 + program.height;
      if (!inside) {
        ASSERT_EQ(pc_.vga.ReadPixel(x, y), background_) << x << "," << y;
      }
    }
  }
}

// --- the real files ------------------------------------------------------------------------

class RealPictureTest : public PictureReaderTest {
 protected:
  // The skip leaves SetUp before the drive is mapped, and a skipped test does not run its body.
  void SetUp() override {
    VELM_SKIP_WITHOUT_TEST_DATA();
    pc_.dos.MapDrive('D', TestDataDir());
  }
  // DOS names (8.3 aliases included) of every file in a test data folder.
  // The DOS path of a test data file by its host name.
  std::string DosPath(const std::string& folder, const std::string& hostName) {
    // Searches by host name because a long name has a shortened DOS name that the test cannot know
    // in advance. A name not found marks the test as failed but still returns a path, so the test
    // runs on.
    for (const DosEntry& entry : pc_.dos.List("D:\\" + folder, "*.*")) {
      if (entry.host.filename() == hostName) return "D:\\" + folder + "\\" + entry.name;
    }
    ADD_FAILURE() << "no test data file " << hostName;
    return "D:\\MISSING";
  }
  std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const DosEntry& entry : pc_.dos.List("D:\\" + folder, "*.*")) {
      if (!entry.directory) names.push_back("D:\\" + folder + "\\" + entry.name);
    }
    return names;
  }
  // Takes a full DOS path, unlike Draw, because the files are on drive D:.
  void DrawReal(int x, int y, const std::string& path) {
    DrawPictureFile(shell_, static_cast<int16_t>(x), static_cast<int16_t>(y), path);
  }
};

TEST_F(RealPictureTest, EveryBitmapOfTheSuiteLoadsWithoutCrashOrHang) {
  int files = 0;
  for (const std::string folder : {"BMPSUITE\\G", "BMPSUITE\\B", "BMPSUITE\\Q"}) {
    for (const std::string& path : Names(folder)) {
      // The length is checked first, as a shorter path would make the start of the substring wrap
      // around.
      if (path.size() < 4 || path.substr(path.size() - 4) != ".BMP") continue;
      Mode(12);
      const auto start = std::chrono::steady_clock::now();
      DrawReal(0, 0, path);
      // The same file is drawn again near the lower right corner and then partly above and left of
      // the screen, so clipping meets the odd headers too.
      DrawReal(600, 460, path);
      DrawReal(-100, -50, path);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << path;
      // The pointer was not shown in this test, so its counter must be back at -1 after the three
      // calls.
      EXPECT_EQ(pc_.mouse.VisibilityCounter(), -1) << path;
      ++files;
    }
  }
  // Guards against a pass with empty or wrongly named folders, where the loop would check nothing.
  EXPECT_GE(files, 80);
}

TEST_F(RealPictureTest, EveryIconLoads) {
  int files = 0;
  for (const std::string& path : Names("ICO")) {
    if (path.substr(path.size() - 4) != ".ICO") continue;
    Mode(12);
    DrawReal(30, 0, path);
    EXPECT_GT(Drawn(), 0) << path;
    ++files;
  }
  EXPECT_EQ(files, 8);
}

struct KnownPixel {
  int x;
  int y;
  int colour;
};

// A file, the screen mode to draw it in, and pixels with the colours the rules give.
struct KnownFile {
  const char* path;
  int mode;
  std::vector<KnownPixel> pixels;
};

class KnownPixelsTest : public RealPictureTest, public ::testing::WithParamInterface<KnownFile> {};

TEST_P(KnownPixelsTest, PixelsFollowTheColourRules) {
  const KnownFile& file = GetParam();
  Mode(file.mode);
  DrawReal(0, 0, file.path);
  for (const KnownPixel& p : file.pixels) {
    EXPECT_EQ(pc_.vga.ReadPixel(p.x, p.y), p.colour) << file.path << " " << p.x << "," << p.y;
  }
  // The suite pictures used here are 127 by 64, so column 127 and row 64 are the first ones
  // outside.
  EXPECT_EQ(pc_.vga.ReadPixel(127, 0), background_);
  EXPECT_EQ(pc_.vga.ReadPixel(0, 64), background_);
}

// pal4.bmp has a 12-entry palette (rows at 102): read from 118 by the 4-bit rule.
INSTANTIATE_TEST_SUITE_P(
    Suite, KnownPixelsTest,
    ::testing::Values(
        KnownFile{"D:\\BMPSUITE\\G\\PAL4.BMP",
                  12,
                  {{0, 0, 4}, {1, 0, 4}, {126, 0, 0}, {63, 32, 11}, {100, 10, 1}, {126, 63, 10}}},
        KnownFile{"D:\\BMPSUITE\\G\\PAL8.BMP",
                  13,
                  {{126, 0, 24}, {63, 32, 31}, {100, 10, 19}, {126, 63, 12}, {64, 20, 21}}},
        KnownFile{"D:\\BMPSUITE\\G\\PAL8-0.BMP",
                  13,
                  {{126, 0, 24}, {63, 32, 31}, {100, 10, 19}, {126, 63, 12}, {64, 20, 21}}},
        KnownFile{"D:\\BMPSUITE\\Q\\PAL8OFFS.BMP",
                  13,
                  {{126, 0, 24}, {63, 32, 31}, {100, 10, 19}, {126, 63, 12}, {64, 20, 21}}},
        KnownFile{"D:\\BMPSUITE\\G\\RGB24.BMP",
                  13,
                  {{1, 0, 8},
                   {126, 0, 189},
                   {63, 32, 255},
                   {100, 10, 153},
                   {5, 50, 41},
                   {126, 63, 126},
                   {64, 20, 174}}}),
    [](const auto& testCase) {
      // "D:\BMPSUITE\G\PAL4.BMP" is G_PAL4_BMP.
      std::string name = std::string(testCase.param.path).substr(12);
      // Both separators become blanks so that CaseName sees the folder, name and extension as
      // separate words.
      std::replace(name.begin(), name.end(), '\\', ' ');
      std::replace(name.begin(), name.end(), '.', ' ');
      return ::velm::testing::CaseName(name);
    });

TEST_F(RealPictureTest, BrokenSizesDrawNothing) {
  // reallybig: 3000000 x 2000000 keep negative low 16 bits; badwidth: -127; the top-down and
  // OS/2 files have a negative height or no bit count at the usual place.
  for (const std::string name :
       {"b/reallybig.bmp", "b/badwidth.bmp", "b/rletopdown.bmp", "g/pal8topdown.bmp",
        "g/pal8os2.bmp", "b/badbitcount.bmp", "g/rgb32.bmp", "g/pal1.bmp", "g/rgb16.bmp"}) {
    Mode(12);
    // Subtracting 32 turns an ASCII small letter into its capital: "b" selects folder B. The file
    // name starts after the slash, at index 2.
    const std::string folder = std::string("BMPSUITE\\") + static_cast<char>(name[0] - 32);
    DrawReal(0, 0, DosPath(folder, name.substr(2)));
    EXPECT_TRUE(Untouched()) << name;
  }
}

TEST_F(RealPictureTest, ClassicIconDrawsBothImagesAtTheSamePlace) {
  // 16 x 16 then 32 x 32 at (30, 0): the second covers the first and nothing goes beyond it.
  // On two backgrounds every pixel of the square shows as drawn on at least one of them.
  const std::string path = DosPath("ICO", "nsis-classic-install.ico");
  // One flag for each screen pixel, row by row, collected over both drawings.
  std::vector<bool> drawn(640 * 480, false);
  for (int background : {9, 10}) {
    Mode(12, background);
    DrawReal(30, 0, path);
    for (size_t i = 0; i < drawn.size(); ++i) {
      // A picture pixel of colour 9 is invisible on background 9 but shows on 10, so a flag set in
      // either round is enough.
      if (pc_.vga.Pixels()[i] != background) drawn[i] = true;
    }
  }
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= 30 && x < 62 && y < 32;
      // The square is x 30 to 61 and y 0 to 31. Each pixel in it must have been drawn and none
      // outside it.
      ASSERT_EQ(drawn[static_cast<size_t>(y * 640 + x)], inside) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace velm::testing
