// Desktop icons: the column layout, the picture by extension, and the label on its black strip.
#include "desktop/desk_icons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk_fixture.h"
#include "desktop/desk_entry.h"
#include "support/case_name.h"
#include "support/listing_line.h"

namespace velm::testing {
namespace {

// Three different values, none of them 0 or 15, the colours of the label strip and its text, so a
// single pixel tells what was drawn there last.
constexpr int kBackground = 3;
constexpr int kFileColour = 4;
constexpr int kProgramColour = 5;

// Draws icons on a plain screen and reads pixels back. The shell carries the place of the next
// icon from call to call, so the order of the drawing calls matters.
class DeskIconsTest : public DeskFixture {
 protected:
  // Both pictures are one solid colour, so reading two opposite corners shows which picture was
  // drawn and that it stands at the right place.
  DeskIconsTest() {
    pc_.vga.FillBox(0, 0, 639, 479, kBackground);
    WriteFile("gfx/file.bmp", MakeBmp(32, 32, 4, [](int, int) { return kFileColour; }));
    WriteFile("gfx/prog.bmp", MakeBmp(32, 32, 4, [](int, int) { return kProgramColour; }));
    shell_.ConfigLines[5] = "file.bmp";
    shell_.ConfigLines[8] = "prog.bmp";
    shell_.iconX = 30;
    shell_.iconY = 0;
  }
  // Entries are stored from index 1, as the table is counted. The icons are then drawn in
  // ascending order, because each call goes on from the position the one before it left.
  void Icons(const std::vector<std::string>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) shell_.DeskEntries[i + 1] = entries[i];
    for (size_t k = 1; k <= entries.size(); ++k) DrawDeskIcon(shell_, static_cast<int>(k));
  }
  int Pixel(int x, int y) const { return pc_.vga.ReadPixel(x, y); }
};

TEST_F(DeskIconsTest, IconsFillColumnsOfSevenFromX30) {
  std::vector<std::string> entries;
  for (int k = 1; k <= 36; ++k) entries.push_back(ListingLine("F" + std::to_string(k), "TXT"));
  for (size_t i = 0; i < entries.size(); ++i) shell_.DeskEntries[i + 1] = entries[i];
  for (int k = 1; k <= 36; ++k) {
    // Where entry k goes: column (k - 1) / 7, row (k - 1) mod 7.
    DrawDeskIcon(shell_, k);
    // Entry 8 gives 7 / 7 = 1, so x = 150, y = 0; entry 36 gives 35 / 7 = 5, so x = 630, y = 0.
    const int x = 30 + 120 * ((k - 1) / 7);
    const int y = 60 * ((k - 1) % 7);
    // Only entry 36 fails this: its right corner would be at x 661, off the screen. Its visible
    // part is checked after the loop.
    if (x + 31 < 640) {
      EXPECT_EQ(Pixel(x, y), kFileColour) << "entry " << k;
      EXPECT_EQ(Pixel(x + 31, y + 31), kFileColour) << "entry " << k;
    }
    // The change of column is made by the call that draws the next entry, not by the one that
    // fills the column: after entry 7 the position is still x 30, y 420, and after entry 8 it is x
    // 150, y 60.
    EXPECT_EQ(shell_.iconY, y + 60) << "entry " << k;
    EXPECT_EQ(shell_.iconX, x) << "entry " << k;
  }
  EXPECT_EQ(Pixel(150, 0), kFileColour) << "the eighth entry";
  EXPECT_EQ(Pixel(270, 0), kFileColour) << "the fifteenth entry";
  EXPECT_EQ(Pixel(30, 420), kBackground) << "no eighth row";
  EXPECT_EQ(shell_.iconX, 630) << "the 36th entry starts at x 630";
  // The picture is cut at the right edge: columns 630 to 639 are drawn, the rest is dropped.
  EXPECT_EQ(Pixel(630, 0), kFileColour);
  EXPECT_EQ(Pixel(639, 31), kFileColour);
}

TEST_F(DeskIconsTest, TheLabelSitsOnABlackStripUnderThePicture) {
  // An 11-character label at (30, 0): lx 9, strip columns 15 to 103, rows 33 to 40.
  Icons({ListingLine("ABCDEFG", "TXT")});
  const std::string label = "ABCDEFG.TXT";
  for (int y = 33; y <= 40; ++y) {
    EXPECT_EQ(Pixel(14, y), kBackground) << y;
    EXPECT_EQ(Pixel(15, y), 0) << y;
    EXPECT_EQ(Pixel(104, y), kBackground) << y;
    // The text begins one column inside the strip: 11 characters of 8 pixels fill columns 16 to
    // 103.
    for (int x = 16; x <= 103; ++x) {
      const int i = (x - 16) / 8;  // character index from 0
      // Bit 7 of a glyph row is its leftmost pixel. For x = 25, i is 1 and b is 6: the second
      // pixel of "B".
      const int b = 7 - (x - 16) % 8;
      const bool set =
          (Vga::RomFontGlyph(static_cast<unsigned char>(label[static_cast<size_t>(i)]), y - 33) >>
           b) &
          1;
      ASSERT_EQ(Pixel(x, y), set ? 15 : 0) << x << "," << y;
    }
  }
  // The picture ends at row 31, so row 32 is a gap of background between it and the strip.
  EXPECT_EQ(Pixel(15, 32), kBackground);
  EXPECT_EQ(Pixel(15, 41), kBackground);
}

// The colour stands for the picture expected; the label gives both the expected text and the name
// of the test case.
struct PictureCase {
  const char* name;
  const char* extension;
  int colour;
  const char* label;
};

class IconPictureTest : public DeskIconsTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(IconPictureTest, ProgramsGetTheirOwnPicture) {
  const PictureCase& c = GetParam();
  Icons({ListingLine(c.name, c.extension)});
  EXPECT_EQ(Pixel(30, 0), c.colour);
  EXPECT_EQ(Pixel(61, 31), c.colour);
  EXPECT_EQ(ReadDeskEntry(shell_.DeskEntries[1]).FileName(), c.label);
  // The strip starts at lx + 6 = 30 - 16 - n / 2 + 6.
  const int n = static_cast<int>(std::string(c.label).size());
  // For "GAME.EXE" n is 8 and left is 30 - 16 - 4 + 6 = 16; the strip ends at 16 + 64 = 80, so 81
  // is background again. An odd n is halved downwards: 9 also gives 16.
  const int left = 30 - 16 - n / 2 + 6;
  EXPECT_EQ(Pixel(left, 33), 0);
  EXPECT_EQ(Pixel(left - 1, 33), kBackground);
  EXPECT_EQ(Pixel(left + 8 * n + 1, 33), kBackground);
}

// Only EXE and COM in capitals count as programs. A part of the extension such as "EX" does not,
// and an empty extension keeps its dot in the label.
INSTANTIATE_TEST_SUITE_P(Extensions, IconPictureTest,
                         ::testing::Values(PictureCase{"GAME", "EXE", kProgramColour, "GAME.EXE"},
                                           PictureCase{"TOOL", "COM", kProgramColour, "TOOL.COM"},
                                           PictureCase{"HELLO", "BAS", kFileColour, "HELLO.BAS"},
                                           PictureCase{"game", "exe", kFileColour, "game.exe"},
                                           PictureCase{"GAME", "Exe", kFileColour, "GAME.Exe"},
                                           PictureCase{"NOEXT", "", kFileColour, "NOEXT."},
                                           PictureCase{"X", "EX", kFileColour, "X.EX"}),
                         [](const auto& testCase) {
                           return ::velm::testing::CaseName(testCase.param.label);
                         });

TEST_F(DeskIconsTest, AMissingPictureLeavesItsPlaceButTheLabelIsDrawn) {
  shell_.ConfigLines[5] = "gone.bmp";
  Icons({ListingLine("README", "TXT")});
  for (int y = 0; y < 32; ++y) {
    for (int x = 30; x < 62; ++x) ASSERT_EQ(Pixel(x, y), kBackground) << x << "," << y;
  }
  EXPECT_EQ(Pixel(30 - 16 - 5 + 6, 33), 0) << "strip of \"README.TXT\"";
  // Looking for the picture must not create an empty file of that name.
  EXPECT_FALSE(Exists("gfx/GONE.BMP"));
  // The position moves on even without a picture, so later icons keep their places.
  EXPECT_EQ(shell_.iconY, 60);
}

TEST_F(DeskIconsTest, ThePointerIsShownAgainAfterEachIcon) {
  pc_.mouse.Reset();
  pc_.mouse.Show();
  Icons({ListingLine("A", "TXT"), ListingLine("B", "EXE")});
  // Show after Reset brings the counter to 0, so any other value means that drawing an icon hid
  // and showed the pointer unequally often.
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), 0);
}

// The pointer is visible before the icons are drawn, over the first picture and its label
// strip: each icon is drawn with it hidden, so hiding it afterwards puts back the icon, not what
// lay there before.
TEST_F(DeskIconsTest, IconsDrawnUnderAVisiblePointerComeOutWhole) {
  const std::vector<std::string> entries = {ListingLine("ABCDEFG", "TXT"), ListingLine("B", "EXE")};
  pc_.mouse.Reset();
  Icons(entries);
  // The reference screen, drawn with the pointer never shown since the reset.
  const std::vector<uint8_t> expected = pc_.vga.Pixels();

  pc_.vga.FillBox(0, 0, 639, 479, kBackground);
  shell_.iconX = 30;
  shell_.iconY = 0;
  for (const int y : {24, 30}) {
    pc_.mouse.Reset();
    pc_.mouse.MoveToPixel(20, y);
    pc_.mouse.Show();
    ASSERT_TRUE(pc_.mouse.Visible());
    Icons(entries);
    // The reference holds no pointer, so it has to go before the screens are compared.
    pc_.mouse.Hide();
    EXPECT_EQ(pc_.vga.Pixels(), expected) << "pointer at 20," << y;
    pc_.vga.FillBox(0, 0, 639, 479, kBackground);
    shell_.iconX = 30;
    shell_.iconY = 0;
  }
}

TEST_F(DeskIconsTest, EntryNumbersOutsideTheTableDrawNothing) {
  // The table runs from 0 to 255, so these are the nearest numbers outside it on either side. The
  // position must stay as it was too.
  DrawDeskIcon(shell_, -1);
  DrawDeskIcon(shell_, 256);
  EXPECT_EQ(shell_.iconY, 0);
  for (uint8_t p : pc_.vga.Pixels()) ASSERT_EQ(p, kBackground);
}

}  // namespace
}  // namespace velm::testing
