#pragma once
// BMP and ICO pictures drawn pixel by pixel.

#include <cstdint>
#include <string_view>

namespace velm {

struct Shell;

// Draws the bitmap or icon file at path with its top-left corner at (x, y): 4-bit values as
// colours, 8-bit values divided by 8, 24-bit pictures by their blue byte over a grey ramp loaded
// into the DAC. A missing or empty file draws nothing (and is deleted); so does a file that is
// neither a bitmap ("BM") nor an icon (first word 0). Bytes past the end of the file read as
// zero, so an icon draws the images its file holds, whatever count it claims. File 255 stays open
// after the call.
void DrawPictureFile(Shell& shell, int16_t x, int16_t y, std::string_view path);

}  // namespace velm
