#pragma once
// Text at any pixel position in the 8x8 ROM font.

#include <cstdint>
#include <string_view>

namespace velm {

struct Shell;

void DrawFontText(Shell& shell, int16_t x, int16_t y, std::string_view text, int16_t colour,
                  int16_t window);

}  // namespace velm
