// The 8x16 font of the 640x480 mode and the text screen: the 8x8 glyphs with every row doubled,
// except the line and block characters, which are drawn for the taller cell so that their lines
// stay one pixel thin and meet in the middle of the cell.
#include "platform/display/vga.h"

namespace velm {

uint8_t Vga::CellFontGlyph(int code, int row) {
  if (row < 0 || row > 15 || code < 0 || code > 255) return 0;
  if (code >= 176 && code <= 223) return BoxGlyph(code, row, 16);
  return RomFontGlyph(code, row / 2);
}

}  // namespace velm
