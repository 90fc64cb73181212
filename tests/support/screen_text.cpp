/*
 * Turns the text into a list of pixels that must be lit or unlit, then tries that list at each
 * pixel position where the whole text fits on the screen. The text need not stand on the 8-pixel
 * grid.
 */
#include "support/screen_text.h"

#include <vector>

namespace velm::testing {

namespace {

struct Cell {
  int dx;
  int dy;
  bool on;
};

// The pixels of the text's cells, set bits first, so a wrong place fails on its first pixels.
std::vector<Cell> Pattern(std::string_view text) {
  std::vector<Cell> on;
  std::vector<Cell> off;
  for (size_t i = 0; i < text.size(); ++i) {
    const int code = static_cast<unsigned char>(text[i]);
    for (int row = 0; row < 8; ++row) {
      const uint8_t glyph = Vga::RomFontGlyph(code, row);
      for (int b = 0; b < 8; ++b) {
        // Bit 7 is the leftmost pixel of a glyph row.
        const bool set = ((glyph >> (7 - b)) & 1) != 0;
        (set ? on : off).push_back({static_cast<int>(8 * i) + b, row, set});
      }
    }
  }
  on.insert(on.end(), off.begin(), off.end());
  return on;
}

bool Matches(const Vga& vga, const std::vector<Cell>& pattern, int x, int y) {
  // The first cell is a set bit, which ShowsText checks beforehand, so its pixel gives the text
  // colour. Set cells must have that colour, clear ones must not.
  const int colour = vga.ReadPixel(x + pattern[0].dx, y + pattern[0].dy);
  for (const Cell& cell : pattern) {
    if ((vga.ReadPixel(x + cell.dx, y + cell.dy) == colour) != cell.on) return false;
  }
  return true;
}

}  // namespace

bool ShowsText(const Vga& vga, std::string_view text) {
  const std::vector<Cell> pattern = Pattern(text);
  if (pattern.empty() || !pattern[0].on) return false;  // blanks alone cannot be told apart
  // Mode 13 is 320 x 200; any other mode is searched as 640 x 480.
  const int width = vga.Mode() == 13 ? 320 : 640;
  const int height = vga.Mode() == 13 ? 200 : 480;
  const int columns = 8 * static_cast<int>(text.size());
  for (int y = 0; y + 8 <= height; ++y) {
    for (int x = 0; x + columns <= width; ++x) {
      if (Matches(vga, pattern, x, y)) return true;
    }
  }
  return false;
}

}  // namespace velm::testing
