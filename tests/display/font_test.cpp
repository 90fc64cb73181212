// The 8x8 and 8x16 fonts: every code has its own glyph, accents sit over their letters, blanks are
// empty, the line characters join, and out-of-range requests give empty rows.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/display/vga.h"

namespace velm {
namespace {

// Gathers the eight rows, one byte each, into an array. Arrays compare by value and have an
// ordering, so glyphs can be tested for equality and kept in a std::set.
std::array<uint8_t, 8> Glyph8(int code) {
  std::array<uint8_t, 8> rows{};
  for (int r = 0; r < 8; ++r) rows[static_cast<size_t>(r)] = Vga::RomFontGlyph(code, r);
  return rows;
}

// The tall counterpart of Glyph8, reading sixteen rows through CellFontGlyph.
std::vector<uint8_t> Glyph16(int code) {
  std::vector<uint8_t> rows;
  for (int r = 0; r < 16; ++r) rows.push_back(Vga::CellFontGlyph(code, r));
  return rows;
}

TEST(FontTest, EveryPrintableCharacterHasItsOwnNonEmptyGlyph) {
  std::set<std::array<uint8_t, 8>> seen;
  // The range leaves out the space, code 32, which is blank and is tested with the other blanks.
  for (int code = 33; code <= 126; ++code) {
    const auto glyph = Glyph8(code);
    EXPECT_NE(glyph, (std::array<uint8_t, 8>{})) << "code " << code;
    // The insertion reports false when an equal glyph is already in the set, so two characters
    // with the same picture fail at the second one.
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " looks like another one";
  }
}

TEST(FontTest, BlanksSetNoPixel) {
  for (const int code : {0, 32, 255}) {
    EXPECT_EQ(Glyph8(code), (std::array<uint8_t, 8>{})) << code;
    EXPECT_EQ(Glyph16(code), std::vector<uint8_t>(16, 0)) << code;
  }
}

// All 256 codes of code page 437 are drawn: every code but the blanks has a glyph of its own, in
// both fonts, none of them a stand-in shared by several codes.
TEST(FontTest, EveryCodeOfTheCodePageHasItsOwnGlyphInBothFonts) {
  std::set<std::array<uint8_t, 8>> small;
  std::set<std::vector<uint8_t>> tall;
  for (int code = 1; code <= 254; ++code) {
    if (code == 32) continue;
    const auto glyph = Glyph8(code);
    EXPECT_NE(glyph, (std::array<uint8_t, 8>{})) << "code " << code;
    EXPECT_TRUE(small.insert(glyph).second) << "code " << code << " looks like another one";
    EXPECT_TRUE(tall.insert(Glyph16(code)).second) << "code " << code << " (8x16)";
  }
}

// An accented small letter is its letter with the accent above (the cedilla below): the letter's
// body rows are its own, so "e" and its accented forms line up in a word.
TEST(FontTest, AccentedLettersKeepTheirLetterAndAddOnlyTheAccent) {
  const struct {
    int code;
    char base;
  } letters[] = {{129, 'u'}, {130, 'e'}, {131, 'a'}, {132, 'a'}, {133, 'a'}, {134, 'a'},
                 {135, 'c'}, {136, 'e'}, {137, 'e'}, {138, 'e'}, {147, 'o'}, {148, 'o'},
                 {149, 'o'}, {150, 'u'}, {151, 'u'}, {152, 'y'}, {160, 'a'}, {162, 'o'},
                 {163, 'u'}, {164, 'n'}, {128, 'C'}};
  for (const auto& letter : letters) {
    const auto accented = Glyph8(letter.code);
    const auto base = Glyph8(letter.base);
    for (int r = 0; r < 8; ++r) {
      // Every pixel of the letter is there; new ones only in the accent's rows.
      const auto row = static_cast<size_t>(r);
      EXPECT_EQ(accented[row] & base[row], base[row]) << letter.code << " row " << r;
      if (r >= 2 && r <= 6) {
        EXPECT_EQ(accented[row], base[row]) << letter.code << " row " << r;
      }
    }
    EXPECT_NE(accented, base) << letter.code;
  }
  // The accented i has no dot of its own: only the accent stands over it.
  for (const int code : {139, 140, 141, 161}) {
    EXPECT_EQ(Glyph8(code)[2], Glyph8('i')[2]) << code;
    EXPECT_EQ(Glyph8(code)[6], Glyph8('i')[6]) << code;
  }
}

TEST(FontTest, OutOfRangeRequestsGiveEmptyRows) {
  // Row 8 is the first row past the small glyph, as row 16 is for the tall one, and 256 is the
  // first code past the table.
  EXPECT_EQ(Vga::RomFontGlyph('A', 8), 0);
  EXPECT_EQ(Vga::RomFontGlyph('A', -1), 0);
  EXPECT_EQ(Vga::RomFontGlyph(256, 0), 0);
  EXPECT_EQ(Vga::RomFontGlyph(-1, 3), 0);
  EXPECT_EQ(Vga::CellFontGlyph('A', 16), 0);
  EXPECT_EQ(Vga::CellFontGlyph(1000, 4), 0);
}

TEST(FontTest, TheTallFontDoublesTheRowsOfTheSmallOne) {
  // The int{...} forms give the list a single element type; mixing char and int would stop it from
  // being deduced.
  for (const int code : {int{'A'}, int{'g'}, int{'0'}, int{'~'}, 1, 130}) {
    for (int r = 0; r < 16; ++r) {
      // Integer division pairs the rows, so tall rows 6 and 7 both show small row 3. Line and
      // shade characters do not follow this rule and are tested separately.
      EXPECT_EQ(Vga::CellFontGlyph(code, r), Vga::RomFontGlyph(code, r / 2)) << code << " " << r;
    }
  }
}

TEST(FontTest, LettersSitOnTheBaselineAndDescendersGoBelowIt) {
  // Row 7 is the bottom of the cell. Letters that stand on the baseline leave it empty, which
  // keeps lines of text apart, and only descenders use it.
  for (const int code : {'A', 'H', 'a', 'x', '0'}) EXPECT_EQ(Vga::RomFontGlyph(code, 7), 0) << code;
  for (const int code : {'g', 'j', 'p', 'q', 'y'}) EXPECT_NE(Vga::RomFontGlyph(code, 7), 0) << code;
  for (const int code : {'a', 'c', 'x'}) EXPECT_EQ(Vga::RomFontGlyph(code, 0), 0) << code;
}

TEST(FontTest, LineCharactersJoinInTheMiddleOfTheCell) {
  struct Case {
    int code;
    std::vector<std::string> rows;  // 8x8
  };
  // Single strokes lie in row 3 and column 3, double ones in rows or columns 2 and 4. They run to
  // the cell's edge, so neighbouring cells connect without a gap.
  const std::vector<Case> cases = {
      {196,
       {"........", "........", "........", "########", "........", "........", "........",
        "........"}},
      {179,
       {"...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "...#....",
        "...#...."}},
      {218,
       {"........", "........", "........", "...#####", "...#....", "...#....", "...#....",
        "...#...."}},
      {197,
       {"...#....", "...#....", "...#....", "########", "...#....", "...#....", "...#....",
        "...#...."}},
      {201,
       {"........", "........", "..######", "..#.....", "..#.####", "..#.#...", "..#.#...",
        "..#.#..."}},
      {206,
       {"..#.#...", "..#.#...", "###.####", "........", "###.####", "..#.#...", "..#.#...",
        "..#.#..."}},
      {213,
       {"........", "........", "...#####", "...#....", "...#####", "...#....", "...#....",
        "...#...."}},
      {183,
       {"........", "........", "........", "#####...", "..#.#...", "..#.#...", "..#.#...",
        "..#.#..."}},
      {199,
       {"..#.#...", "..#.#...", "..#.#...", "..#.####", "..#.#...", "..#.#...", "..#.#...",
        "..#.#..."}},
  };
  for (const Case& c : cases) {
    for (int r = 0; r < 8; ++r) {
      std::string row;
      const uint8_t bits = Vga::RomFontGlyph(c.code, r);
      // Bit 7 is the leftmost pixel, so 0x1F reads as ...##### in the table.
      for (int b = 7; b >= 0; --b) row += ((bits >> b) & 1) != 0 ? '#' : '.';
      EXPECT_EQ(row, c.rows[static_cast<size_t>(r)]) << "code " << c.code << " row " << r;
    }
  }
  // In the tall cell the lines stay one pixel thin: the horizontal line is row 7 alone.
  for (int r = 0; r < 16; ++r) EXPECT_EQ(Vga::CellFontGlyph(196, r), r == 7 ? 0xFF : 0) << r;
  // 0x28 sets columns 2 and 4, the two strokes of a double vertical line.
  for (int r = 0; r < 16; ++r) EXPECT_EQ(Vga::CellFontGlyph(186, r), 0x28) << r;
}

TEST(FontTest, BlocksAndShades) {
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(Vga::CellFontGlyph(219, r), 0xFF);
    EXPECT_EQ(Vga::CellFontGlyph(220, r), r >= 8 ? 0xFF : 0x00);
    EXPECT_EQ(Vga::CellFontGlyph(223, r), r < 8 ? 0xFF : 0x00);
    EXPECT_EQ(Vga::CellFontGlyph(221, r), 0xF0);
    // The shade alternates on each tall row. Doubling the small glyph would give equal pairs of
    // rows instead.
    EXPECT_EQ(Vga::CellFontGlyph(177, r), r % 2 == 0 ? 0xAA : 0x55);
  }
  for (int r = 0; r < 8; ++r) EXPECT_EQ(Vga::RomFontGlyph(220, r), r >= 4 ? 0xFF : 0x00);
}

}  // namespace
}  // namespace velm
