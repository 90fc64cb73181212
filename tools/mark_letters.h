#pragma once
// Our own 5x7 letter shapes for the name mark that the wallpaper and the splash picture show.

#include <array>
#include <cstddef>
#include <string_view>

namespace velm::tools {

struct MarkLetter {
  char code;
  std::array<std::string_view, 7> rows;
};

inline constexpr std::array<MarkLetter, 4> kMarkLetters = {{
    {'v', {".....", ".....", "X...X", "X...X", "X...X", ".X.X.", "..X.."}},
    {'e', {".....", ".....", ".XXX.", "X...X", "XXXXX", "X....", ".XXX."}},
    {'l', {".XX..", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."}},
    {'m', {".....", ".....", "XX.X.", "X.X.X", "X.X.X", "X.X.X", "X.X.X"}},
}};

// Width in pixels of text drawn with cells of `scale` pixels: a letter every 6 cells, the last
// one 5 cells wide.
inline constexpr int MarkWidth(std::string_view text, int scale) {
  return text.empty() ? 0 : (6 * static_cast<int>(text.size()) - 1) * scale;
}

// Calls fill(index, x1, y1, x2, y2) for every set cell of the text (letters of kMarkLetters
// only; others leave their place empty), index being the letter's place in the text.
template <typename Fill>
void ForEachMarkCell(std::string_view text, int left, int top, int scale, Fill&& fill) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int x = left + 6 * scale * static_cast<int>(i);
    for (const MarkLetter& letter : kMarkLetters) {
      if (letter.code != text[i]) continue;
      for (size_t row = 0; row < letter.rows.size(); ++row) {
        for (size_t col = 0; col < letter.rows[row].size(); ++col) {
          if (letter.rows[row][col] != 'X') continue;
          const int x1 = x + static_cast<int>(col) * scale;
          const int y1 = top + static_cast<int>(row) * scale;
          fill(i, x1, y1, x1 + scale - 1, y1 + scale - 1);
        }
      }
    }
  }
}

}  // namespace velm::tools
