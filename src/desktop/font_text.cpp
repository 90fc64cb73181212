/*
 * Sets text pixel by pixel from the ROM font, leaving the background between the strokes as it
 * was. Both public functions end in one glyph loop: one adds a window's corner to the position,
 * the other passes a clip rectangle.
 */
#include "desktop/font_text.h"

#include "shell/mouse_access.h"
#include "shell/shell.h"

namespace velm {

namespace {

void DrawGlyphs(Shell& shell, int originX, int originY, std::string_view text, int colour,
                const TextClip& clip) {
  MouseHide(shell);
  Vga& vga = shell.pc.vga;
  for (size_t i = 1; i <= text.size(); ++i) {
    const int code = static_cast<unsigned char>(text[i - 1]);
    // i counts from 1, so the first glyph starts 7 pixels right of originX and the second at 15.
    const int left = originX + 8 * static_cast<int>(i) - 1;
    // Characters wholly right of the clip set nothing; a long text stops there.
    if (left > clip.right) break;
    for (int j = 0; j < 8; ++j) {
      const int row = originY + j;
      const uint8_t glyph = Vga::RomFontGlyph(code, j);
      if (glyph == 0 || row < clip.top || row > clip.bottom) continue;
      // Bit 7 is the glyph's leftmost pixel.
      for (int b = 7; b >= 0; --b) {
        const int column = left + (7 - b);
        if (((glyph >> b) & 1) && column >= clip.left && column <= clip.right) {
          vga.DrawPixel(column, row, colour);
        }
      }
    }
  }
  MouseShow(shell);
}

}  // namespace

void DrawFontText(Shell& shell, int16_t x, int16_t y, std::string_view text, int16_t colour,
                  int16_t window) {
  int originX = x;
  int originY = y;
  // Window 0, and a number that names no window, draw in screen coordinates.
  if (const WindowSlot* w = window >= 1 ? shell.Window(window) : nullptr) {
    originX += w->x;
    originY += w->y;
  }
  // A default TextClip spans the whole int range, so nothing is clipped here.
  DrawGlyphs(shell, originX, originY, text, colour, TextClip{});
}

void DrawFontTextClipped(Shell& shell, int16_t x, int16_t y, std::string_view text, int16_t colour,
                         const TextClip& clip) {
  DrawGlyphs(shell, x, y, text, colour, clip);
}

}  // namespace velm
