#include "desktop/picture_reader.h"

#include "shell/shell.h"

namespace velm {

// Pictures arrive with the desktop; until then nothing is drawn.
void DrawPictureFile(Shell& shell, int16_t x, int16_t y, std::string_view path) {
  (void)shell, (void)x, (void)y, (void)path;
}

}  // namespace velm
