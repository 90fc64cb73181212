#pragma once
// Text at any pixel position in the 8x8 ROM font.

#include <cstdint>
#include <limits>
#include <string_view>

namespace velm {

struct Shell;

// A screen rectangle, both corners included, outside which text sets no pixel.
struct TextClip {
  int left = std::numeric_limits<int>::min();
  int top = std::numeric_limits<int>::min();
  int right = std::numeric_limits<int>::max();
  int bottom = std::numeric_limits<int>::max();
};

void DrawFontText(Shell& shell, int16_t x, int16_t y, std::string_view text, int16_t colour,
                  int16_t window);
// The same in screen coordinates, setting only the pixels inside `clip`.
void DrawFontTextClipped(Shell& shell, int16_t x, int16_t y, std::string_view text, int16_t colour,
                         const TextClip& clip);

}  // namespace velm
