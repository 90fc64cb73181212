// The attribute palette, the DAC and its ports, and how they show in the rendered frame.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/display/vga.h"

namespace velm {
namespace {

using Rgb6 = std::array<uint8_t, 3>;

// Follows a colour number to the screen in two steps: an attribute selects a DAC entry, and the
// entry's three six-bit components are scaled to a 0xRRGGBB pixel. Tests change either step
// through SetPalette, the DAC ports or a mode change, then look at the stored entry, the rendered
// pixel or both. This table holds the rendered colours expected for attributes 0 to 15 with the
// 16-colour palette untouched.
constexpr std::array<uint32_t, 16> kStandardColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Renders a new frame on each call, so the result reflects the palette as it is now, not as it was
// when the pixel was drawn. The index is not checked, so x and y must lie inside the current
// mode's picture.
uint32_t RenderedAt(const Vga& vga, int x, int y) {
  RgbFrame frame;
  vga.Render(frame);
  return frame.pixels[static_cast<size_t>(y * frame.width + x)];
}

// Starts in mode 12 with pixel c of the top row drawn in colour c, so a test can see attribute a
// by reading column a of row 0.
class PaletteTest : public ::testing::Test {
 protected:
  PaletteTest() {
    vga.SetScreenMode(12);
    for (int c = 0; c < 16; ++c) vga.DrawPixel(c, 0, c);
  }
  Vga vga;
};

TEST_F(PaletteTest, SixteenColourModeUsesTheBiosAttributesAndEgaColours) {
  // Attributes do not simply match entry numbers: 6 points to entry 20 (0x14), and 8 to 15 point
  // to entries 56 to 63.
  const std::array<int, 16> attributes = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                          0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  for (int a = 0; a < 16; ++a) {
    EXPECT_EQ(vga.Attribute(a), attributes[static_cast<size_t>(a)]) << a;
    EXPECT_EQ(RenderedAt(vga, a, 0), kStandardColours[static_cast<size_t>(a)]) << a;
  }
  // Entry 20 makes attribute 6 brown: 42 * 255 / 63 is 170 (0xAA) and 21 * 255 / 63 is 85 (0x55),
  // giving 0xAA5500. Entry 6 holds a dark yellow that no attribute shows in this mode.
  EXPECT_EQ(vga.Dac(20), (Rgb6{42, 21, 0}));
  EXPECT_EQ(vga.Dac(6), (Rgb6{42, 42, 0}));
  EXPECT_EQ(vga.Dac(56), (Rgb6{21, 21, 21}));
  // Out-of-range numbers have fixed answers: -1 for an attribute and black for a DAC entry.
  EXPECT_EQ(vga.Attribute(16), -1);
  EXPECT_EQ(vga.Attribute(-1), -1);
  EXPECT_EQ(vga.Dac(256), (Rgb6{0, 0, 0}));
}

TEST_F(PaletteTest, TwoFiftySixColourModeLoadsTheDefaultTable) {
  vga.SetScreenMode(13);
  struct Case {
    int index;
    Rgb6 rgb;
  };
  // The samples sit at the edges of the table's runs: greys from 16 to 31, then a colour circle
  // from 32 that goes from blue through magenta, red, yellow, green and cyan. Entry 56 is a paler
  // blue, 104 and 176 are darker ones, and the last eight entries are black.
  for (const Case& c : std::vector<Case>{
           {0, {0, 0, 0}},     {6, {42, 21, 0}},   {15, {63, 63, 63}}, {16, {0, 0, 0}},
           {17, {5, 5, 5}},    {23, {24, 24, 24}}, {31, {63, 63, 63}}, {32, {0, 0, 63}},
           {33, {16, 0, 63}},  {36, {63, 0, 63}},  {37, {63, 0, 47}},  {40, {63, 0, 0}},
           {44, {63, 63, 0}},  {48, {0, 63, 0}},   {52, {0, 63, 63}},  {55, {0, 16, 63}},
           {56, {31, 31, 63}}, {104, {0, 0, 28}},  {176, {0, 0, 16}},  {247, {11, 12, 16}},
           {248, {0, 0, 0}},   {255, {0, 0, 0}}}) {
    EXPECT_EQ(vga.Dac(c.index), c.rgb) << c.index;
  }
  // In this mode an attribute is its own entry number, so brown sits in entry 6 itself.
  for (int a = 0; a < 16; ++a) EXPECT_EQ(vga.Attribute(a), a);
  EXPECT_EQ(vga.Attribute(200), 200);
  vga.DrawPixel(0, 0, 40);
  EXPECT_EQ(RenderedAt(vga, 0, 0), 0xFF0000u);
}

TEST_F(PaletteTest, SetPaletteChangesTheDacEntryTheAttributePointsTo) {
  // The colour value packs red in the low byte, then green, then blue. Attribute 6 leads to entry
  // 20, so entry 6 must stay unchanged.
  vga.SetPalette(6, 10 + 256 * 20 + 65536 * 30);
  EXPECT_EQ(vga.Dac(20), (Rgb6{10, 20, 30}));
  EXPECT_EQ(vga.Dac(6), (Rgb6{42, 42, 0}));
  // The scaling divides whole numbers and drops the remainder: 10, 20 and 30 become 40, 80 and
  // 121.
  EXPECT_EQ(RenderedAt(vga, 6, 0), (10u * 255 / 63) << 16 | (20u * 255 / 63) << 8 | 30u * 255 / 63);
  EXPECT_EQ(RenderedAt(vga, 7, 0), kStandardColours[7]);
  // Components keep six bits; attributes outside 0-15 are ignored.
  vga.SetPalette(15, 0x7F7F7F);
  // Attribute 15 points to entry 63, where each component of 127 arrives as 63.
  EXPECT_EQ(vga.Dac(63), (Rgb6{63, 63, 63}));
  const uint64_t changes = vga.ChangeCount();
  vga.SetPalette(16, 0);
  vga.SetPalette(-1, 0);
  EXPECT_EQ(vga.ChangeCount(), changes);
  vga.ResetPalette();
  EXPECT_EQ(vga.Dac(20), (Rgb6{42, 21, 0}));
  EXPECT_EQ(RenderedAt(vga, 6, 0), kStandardColours[6]);
}

TEST_F(PaletteTest, DarkeningEveryAttributeAndResettingGivesTheStandardColoursBack) {
  // Values 0 to 14 fill only the red byte, so each attribute turns into a dark red. For attribute
  // 15, red 14 renders as 14 * 255 / 63 = 56.
  for (int a = 1; a <= 15; ++a) vga.SetPalette(a, a - 1);
  for (int a = 1; a <= 15; ++a) {
    EXPECT_EQ(RenderedAt(vga, a, 0), static_cast<uint32_t>((a - 1) * 255 / 63) << 16) << a;
  }
  vga.ResetPalette();
  for (int a = 0; a < 16; ++a)
    EXPECT_EQ(RenderedAt(vga, a, 0), kStandardColours[static_cast<size_t>(a)]);
}

TEST_F(PaletteTest, SetPaletteIn256ColourModeReachesEveryEntry) {
  vga.SetScreenMode(13);
  vga.SetPalette(200, 63);
  EXPECT_EQ(vga.Dac(200), (Rgb6{63, 0, 0}));
  vga.DrawPixel(1, 1, 200);
  EXPECT_EQ(RenderedAt(vga, 1, 1), 0xFF0000u);
  // Entry 256 must not wrap round to entry 0, which the next check finds still black.
  vga.SetPalette(256, 63);
  EXPECT_EQ(vga.Dac(0), (Rgb6{0, 0, 0}));
}

TEST_F(PaletteTest, DacPortsWriteAndReadTriplesWithAutoIncrement) {
  // Port 0x3C8 picks the entry to write and 0x3C9 takes red, green and blue in turn, moving on
  // after the third byte. Six bytes therefore fill entries 1 and 2, and 255 is stored as 63.
  vga.OutPort(0x3C8, 1);
  for (const uint8_t v : {10, 20, 30, 40, 50, 255}) vga.OutPort(0x3C9, v);
  EXPECT_EQ(vga.Dac(1), (Rgb6{10, 20, 30}));
  EXPECT_EQ(vga.Dac(2), (Rgb6{40, 50, 63}));
  EXPECT_EQ(vga.InPort(0x3C8), 3);  // the next entry to write
  // Port 0x3C7 sets the entry where reading starts, and reads of 0x3C9 step through the components
  // in the same way.
  vga.OutPort(0x3C7, 1);
  std::vector<int> read;
  for (int i = 0; i < 6; ++i) read.push_back(vga.InPort(0x3C9));
  EXPECT_EQ(read, (std::vector<int>{10, 20, 30, 40, 50, 63}));
  // The index wraps after entry 255.
  vga.OutPort(0x3C8, 255);
  for (const uint8_t v : {1, 2, 3, 4, 5, 6}) vga.OutPort(0x3C9, v);
  EXPECT_EQ(vga.Dac(255), (Rgb6{1, 2, 3}));
  EXPECT_EQ(vga.Dac(0), (Rgb6{4, 5, 6}));
  EXPECT_EQ(vga.InPort(0x3C0), 0xFF);
}

TEST_F(PaletteTest, WritingTheDacDirectlyChangesTheSixteenColourPicture) {
  const uint64_t changes = vga.ChangeCount();
  vga.OutPort(0x3C8, 20);  // attribute 6 shows DAC entry 20
  for (const uint8_t v : {0, 63, 0}) vga.OutPort(0x3C9, v);
  EXPECT_GT(vga.ChangeCount(), changes);
  EXPECT_EQ(RenderedAt(vga, 6, 0), 0x00FF00u);
  vga.OutPort(0x3C8, 6);  // entry 6 is not used by any attribute
  for (const uint8_t v : {63, 63, 63}) vga.OutPort(0x3C9, v);
  for (int a = 0; a < 16; ++a) {
    // Attribute 6 is left out because entry 20 was turned green above.
    if (a != 6) {
      EXPECT_EQ(RenderedAt(vga, a, 0), kStandardColours[static_cast<size_t>(a)]) << a;
    }
  }
}

TEST_F(PaletteTest, ModeChangesRestoreTheModesPalette) {
  vga.SetPalette(1, 0);
  vga.SetScreenMode(13);
  EXPECT_EQ(vga.Dac(1), (Rgb6{0, 0, 42}));
  vga.SetPalette(1, 0);
  vga.SetScreenMode(12);
  EXPECT_EQ(vga.Dac(1), (Rgb6{0, 0, 42}));
  // The attribute map has to return along with the DAC, because mode 13 had set attribute 6 to
  // entry 6.
  EXPECT_EQ(vga.Attribute(6), 0x14);
  vga.SetScreenMode(5);  // taken as 12
  EXPECT_EQ(vga.Mode(), 12);
  EXPECT_EQ(vga.Width(), 640);
}

TEST_F(PaletteTest, RenderGivesTheModesSize) {
  RgbFrame frame;
  vga.Render(frame);
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 480);
  EXPECT_EQ(frame.pixels.size(), 640u * 480u);
  vga.SetScreenMode(13);
  vga.Render(frame);
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 200);
  EXPECT_EQ(frame.pixels.size(), 320u * 200u);
  vga.SetScreenMode(0);
  vga.Render(frame);
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 400);
  EXPECT_EQ(frame.pixels.size(), 640u * 400u);
}

}  // namespace
}  // namespace velm
