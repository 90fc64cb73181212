#include "desktop/font_text.h"

#include "shell/shell.h"

namespace velm {

// Font text arrives with the windows; until then nothing is drawn.
void DrawFontText(Shell& shell, int16_t x, int16_t y, std::string_view text, int16_t colour,
                  int16_t window) {
  (void)shell, (void)x, (void)y, (void)text, (void)colour, (void)window;
}

}  // namespace velm
