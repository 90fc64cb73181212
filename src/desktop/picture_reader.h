#pragma once
// BMP and ICO pictures drawn pixel by pixel.

#include <cstdint>
#include <string_view>

namespace velm {

struct Shell;

void DrawPictureFile(Shell& shell, int16_t x, int16_t y, std::string_view path);

}  // namespace velm
