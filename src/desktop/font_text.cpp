#include "desktop/font_text.h"

#include "shell/mouse_access.h"
#include "shell/shell.h"

namespace velm {

void DrawFontText(Shell& shell, int16_t x, int16_t y, std::string_view text, int16_t colour,
                  int16_t window) {
  MouseHide(shell);
  int originX = x;
  int originY = y;
  // Window 0, and a number that names no window, draw in screen coordinates.
  if (window >= 1 && window < kWindowEntries) {
    const WindowSlot& w = shell.windows[static_cast<size_t>(window)];
    originX += w.x;
    originY += w.y;
  }
  Vga& vga = shell.pc.vga;
  for (size_t i = 1; i <= text.size(); ++i) {
    const int code = static_cast<unsigned char>(text[i - 1]);
    const int left = originX + 8 * static_cast<int>(i) - 1;
    for (int j = 0; j < 8; ++j) {
      const uint8_t glyph = Vga::RomFontGlyph(code, j);
      if (glyph == 0) continue;
      for (int b = 7; b >= 0; --b) {
        if ((glyph >> b) & 1) vga.DrawPixel(left + (7 - b), originY + j, colour);
      }
    }
  }
  MouseShow(shell);
}

}  // namespace velm
