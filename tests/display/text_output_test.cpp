// Text at the cursor: cells, glyph pixels, wrapping, scrolling, the cursor, and the text rows.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/vga.h"

namespace velm {
namespace {

// Checks printing at the cursor through two views that must agree: the characters returned by
// TextRow and the pixels on the screen. Rows and columns count from 1, while pixels count from 0.
// TextRow pads to the full width of the mode, so most comparisons strip the trailing blanks here
// first. ShowsGlyph compares a graphics cell with the font, and the text-mode tests render a frame
// because that mode's picture is made from cells.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Whether cell (row, col) of a graphics mode shows exactly the glyph of code, 15 on 0.
::testing::AssertionResult ShowsGlyph(const Vga& vga, int row, int col, int code) {
  // Mode 13 uses cells 8 lines high and the other graphics mode cells of 16, each with its own
  // font.
  const bool small = vga.Mode() == 13;
  const int height = small ? 8 : 16;
  for (int r = 0; r < height; ++r) {
    const uint8_t bits = small ? Vga::RomFontGlyph(code, r) : Vga::CellFontGlyph(code, r);
    // Bit 7 of a glyph row is the leftmost pixel. In mode 12, cell (2, 3) starts at x = 16, y =
    // 16.
    for (int b = 0; b < 8; ++b) {
      const int x = (col - 1) * 8 + b;
      const int y = (row - 1) * height + r;
      const int expected = ((bits >> (7 - b)) & 1) != 0 ? 15 : 0;
      if (vga.ReadPixel(x, y) != expected) {
        // Stops at the first wrong pixel, so the message names one place instead of a whole cell.
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is "
                                             << vga.ReadPixel(x, y) << ", not " << expected;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(TextOutputTest, GridsOfTheThreeModes) {
  Vga vga;
  struct Case {
    int mode, rows, columns;
  };
  // The grids follow from the cell sizes: 480 / 16 gives 30 rows in mode 12, and 320 / 8 gives 40
  // columns in mode 13.
  for (const Case& c : {Case{0, 25, 80}, Case{12, 30, 80}, Case{13, 25, 40}}) {
    vga.SetScreenMode(c.mode);
    EXPECT_EQ(vga.TextRows(), c.rows);
    EXPECT_EQ(vga.TextColumns(), c.columns);
    EXPECT_EQ(vga.TextRow(1), std::string(static_cast<size_t>(c.columns), ' '));
    // A row outside the grid gives an empty string, which a caller can tell from a row of blanks.
    EXPECT_EQ(vga.TextRow(0), "");
    EXPECT_EQ(vga.TextRow(c.rows + 1), "");
    EXPECT_EQ(vga.CursorRow(), 1);
    EXPECT_EQ(vga.CursorCol(), 1);
  }
}

TEST(TextOutputTest, GraphicsModesDrawWhiteGlyphCellsOnBlack) {
  Vga vga;
  for (const int mode : {12, 13}) {
    vga.SetScreenMode(mode);
    vga.FillBox(0, 0, 100, 100, 3);  // the whole cell is drawn, background included
    // In both modes the three cells lie inside the filled box, so a background pixel left undrawn
    // would still be 3.
    vga.SetTextCursor(2, 3);
    vga.PrintText("Hi!", false);
    EXPECT_EQ(Trimmed(vga.TextRow(2)), "  Hi!");
    EXPECT_EQ(vga.CursorRow(), 2);
    EXPECT_EQ(vga.CursorCol(), 6);
    EXPECT_TRUE(ShowsGlyph(vga, 2, 3, 'H')) << mode;
    EXPECT_TRUE(ShowsGlyph(vga, 2, 4, 'i')) << mode;
    EXPECT_TRUE(ShowsGlyph(vga, 2, 5, '!')) << mode;
    EXPECT_EQ(vga.ReadPixel(0, 0), 3);
    // With no text, the line end alone moves the cursor to the start of the next row.
    vga.PrintText("", true);
    EXPECT_EQ(vga.CursorRow(), 3);
    EXPECT_EQ(vga.CursorCol(), 1);
  }
}

TEST(TextOutputTest, LongTextWrapsAtTheLastColumn) {
  Vga vga;
  vga.SetScreenMode(12);
  // The 80 letters fill row 1 exactly, so the b opens row 2 and the five remaining letters leave
  // the cursor in column 6.
  const std::string text = std::string(80, 'a') + "bcdef";
  vga.PrintText(text, false);
  EXPECT_EQ(vga.TextRow(1), std::string(80, 'a'));
  EXPECT_EQ(Trimmed(vga.TextRow(2)), "bcdef");
  EXPECT_EQ(vga.CursorRow(), 2);
  EXPECT_EQ(vga.CursorCol(), 6);
  EXPECT_TRUE(ShowsGlyph(vga, 2, 1, 'b'));
}

TEST(TextOutputTest, AFullRowFollowedByALineEndMovesOneRowOnly) {
  Vga vga;
  vga.SetScreenMode(13);
  // The 40 letters fill the row, but the move to the next row waits for another character. The
  // line end then moves to row 2; wrapping at once would have left row 2 empty and put the next
  // text in row 3.
  vga.PrintText(std::string(40, 'x'), true);
  vga.PrintText("next", true);
  EXPECT_EQ(vga.TextRow(1), std::string(40, 'x'));
  EXPECT_EQ(Trimmed(vga.TextRow(2)), "next");
  EXPECT_EQ(vga.CursorRow(), 3);
  // Writing the bottom-right cell does not scroll until something follows it.
  vga.SetTextCursor(25, 40);
  vga.PrintText("z", false);
  EXPECT_EQ(vga.TextRow(25).back(), 'z');
  EXPECT_EQ(vga.TextRow(1), std::string(40, 'x'));
}

TEST(TextOutputTest, TheLastRowScrollsTextAndPixelsUpByOneCellRow) {
  Vga vga;
  vga.SetScreenMode(12);
  vga.PrintText("top", true);
  // Row 30 is the last one in mode 12, so the line end after the text scrolls it to row 29 while
  // the cursor stays in row 30.
  vga.SetTextCursor(30, 1);
  vga.PrintText("bottom", true);
  EXPECT_EQ(vga.CursorRow(), 30);
  EXPECT_EQ(vga.CursorCol(), 1);
  EXPECT_EQ(Trimmed(vga.TextRow(29)), "bottom");
  EXPECT_EQ(Trimmed(vga.TextRow(30)), "");
  EXPECT_EQ(Trimmed(vga.TextRow(1)), "");  // "top" scrolled off
  EXPECT_TRUE(ShowsGlyph(vga, 29, 1, 'b'));
  // Pixel rows 464 to 479 are cell row 30, since 29 * 16 = 464. Scrolling must leave them black.
  for (int y = 464; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(vga.ReadPixel(x, y), 0) << x << "," << y;
  }
  // Wrapping on the last row scrolls as well.
  vga.SetTextCursor(30, 79);
  // The 1 and 2 take columns 79 and 80, and the 3 forces the scroll. Index 78 of the string is
  // column 79.
  vga.PrintText("123", false);
  EXPECT_EQ(vga.TextRow(29).substr(78), "12");
  EXPECT_EQ(Trimmed(vga.TextRow(30)), "3");
  EXPECT_EQ(Trimmed(vga.TextRow(28)), "bottom");
}

TEST(TextOutputTest, TextModeKeepsCharacterAndAttributeCells) {
  Vga vga;
  vga.SetScreenMode(0);
  vga.PrintText("C:\\>dir", true);
  EXPECT_EQ(Trimmed(vga.TextRow(1)), "C:\\>dir");
  RgbFrame frame;
  vga.Render(frame);
  ASSERT_EQ(frame.width, 640);
  // 'C' is drawn light grey on black in the first cell.
  bool sawForeground = false;
  for (int r = 0; r < 16; ++r) {
    const uint8_t bits = Vga::CellFontGlyph('C', r);
    for (int b = 0; b < 8; ++b) {
      const uint32_t expected = ((bits >> (7 - b)) & 1) != 0 ? 0xAAAAAAu : 0u;
      // Without this, a blank glyph would match an all-black cell and the test would prove
      // nothing.
      sawForeground = sawForeground || expected != 0;
      ASSERT_EQ(frame.pixels[static_cast<size_t>(r * 640 + b)], expected) << r << "," << b;
    }
  }
  EXPECT_TRUE(sawForeground);
  // These 24 lines start in row 2 and fill the screen down to row 25. Only the line end after the
  // last one scrolls, which removes the first command and moves each line up by one.
  for (int row = 3; row <= 26; ++row) vga.PrintText("line " + std::to_string(row), true);
  EXPECT_EQ(Trimmed(vga.TextRow(1)), "line 3");  // scrolled once
  EXPECT_EQ(Trimmed(vga.TextRow(24)), "line 26");
  EXPECT_EQ(Trimmed(vga.TextRow(25)), "");
  EXPECT_EQ(vga.CursorRow(), 25);
}

TEST(TextOutputTest, TheTextModeCursorIsDrawnWhenShown) {
  Vga vga;
  vga.SetScreenMode(0);
  vga.SetTextCursor(3, 5, true, 6, 7);
  RgbFrame frame;
  vga.Render(frame);
  // The frame is captured by reference, so the same function reads the new picture after each
  // Render.
  const auto at = [&frame](int x, int y) { return frame.pixels[static_cast<size_t>(y * 640 + x)]; };
  // Column 5 and row 3 put the cell's top left corner at pixel (32, 32).
  const int left = 4 * 8;
  const int top = 2 * 16;
  // Scan lines 6-7 of an 8-line cell are lines 12-15 of the 16-line one.
  for (int r = 0; r < 16; ++r) EXPECT_EQ(at(left + 3, top + r), r >= 12 ? 0xAAAAAAu : 0u) << r;
  vga.SetTextCursor(3, 5, true, 0, 15);
  vga.Render(frame);
  EXPECT_EQ(at(left, top), 0xAAAAAAu);
  vga.SetTextCursor(3, 5, false);
  vga.Render(frame);
  EXPECT_EQ(at(left, top + 15), 0u);
}

TEST(TextOutputTest, CursorPositionsAreClampedAndControlCharactersMoveIt) {
  Vga vga;
  vga.SetScreenMode(12);
  // Row and column are limited separately: 0 becomes 1 and 200 becomes 80.
  vga.SetTextCursor(0, 200);
  EXPECT_EQ(vga.CursorRow(), 1);
  EXPECT_EQ(vga.CursorCol(), 80);
  vga.SetTextCursor(99, -3);
  EXPECT_EQ(vga.CursorRow(), 30);
  EXPECT_EQ(vga.CursorCol(), 1);
  vga.SetTextCursor(1, 1);
  // A line feed also returns to column 1, and a carriage return before it adds no extra row. The
  // tab moves from column 2 to column 9, where y is written; the backspace steps back onto it and
  // z replaces it, leaving the cursor in column 10.
  vga.PrintText("ab\ncd\r\nx\ty\bz", false);
  EXPECT_EQ(Trimmed(vga.TextRow(1)), "ab");
  EXPECT_EQ(Trimmed(vga.TextRow(2)), "cd");
  EXPECT_EQ(Trimmed(vga.TextRow(3)), "x       z");
  EXPECT_EQ(vga.CursorRow(), 3);
  EXPECT_EQ(vga.CursorCol(), 10);
}

TEST(TextOutputTest, ClearScreenBlanksTheRowsAndHomesTheCursor) {
  Vga vga;
  vga.SetScreenMode(12);
  vga.SetTextCursor(10, 10);
  vga.PrintText("hello", false);
  vga.ClearScreen();
  EXPECT_EQ(Trimmed(vga.TextRow(10)), "");
  EXPECT_EQ(vga.CursorRow(), 1);
  EXPECT_EQ(vga.CursorCol(), 1);
  for (const uint8_t p : vga.Pixels()) ASSERT_EQ(p, 0);
}

TEST(TextOutputTest, PrintingMovesTheChangeCount) {
  Vga vga;
  for (const int mode : {0, 12}) {
    vga.SetScreenMode(mode);
    // Read after the mode is set, so that only the printing can account for the increase.
    uint64_t changes = vga.ChangeCount();
    vga.PrintText("a", false);
    EXPECT_GT(vga.ChangeCount(), changes);
    changes = vga.ChangeCount();
    // Moving the cursor counts as a change even when nothing is printed.
    vga.SetTextCursor(5, 5);
    EXPECT_GT(vga.ChangeCount(), changes);
  }
}

}  // namespace
}  // namespace velm
