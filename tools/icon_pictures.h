#pragma once
// The two shipped desktop icon pictures, 32x32 tiles on the desktop colour: a program window
// with a prompt (for EXE and COM entries) and a written page (for every other file). Icons stand
// 60 pixels apart in a column with their label 33 pixels below the picture's top, so the
// drawings keep to the rows 1 to 30.

#include <array>

#include "indexed_picture.h"

namespace velm::tools {

inline constexpr int kIconSize = 32;
inline constexpr int kIconBackground = 3;  // the plain desktop

inline IndexedPicture MakeProgramIcon() {
  IndexedPicture icon(kIconSize, kIconSize, kIconBackground);
  // Shadow, frame, title bar with its close box, and the black client area.
  icon.FillRect(4, 6, 30, 29, 8);
  icon.FillRect(1, 3, 27, 26, 0);
  icon.FillRect(2, 4, 26, 8, 1);
  icon.FillRect(3, 5, 14, 7, 9);
  icon.FillRect(22, 5, 25, 7, 12);
  icon.FillRect(2, 9, 26, 9, 7);
  icon.FillRect(2, 10, 26, 25, 0);
  // A prompt: ">" and a cursor bar in light green, a line of output in grey.
  icon.Line(5, 13, 8, 16, 10);
  icon.Line(5, 19, 8, 16, 10);
  icon.FillRect(11, 18, 15, 19, 10);
  icon.FillRect(5, 22, 20, 22, 7);
  // Colour dots in the corner: this is a program.
  icon.FillRect(18, 12, 19, 13, 14);
  icon.FillRect(21, 12, 22, 13, 13);
  icon.FillRect(24, 12, 25, 13, 11);
  return icon;
}

inline IndexedPicture MakeFileIcon() {
  IndexedPicture icon(kIconSize, kIconSize, kIconBackground);
  // Shadow, then the page with its outline and a folded top-right corner.
  icon.FillRect(9, 4, 27, 30, 8);
  icon.FillRect(6, 1, 24, 28, 0);
  icon.FillRect(7, 2, 23, 27, 15);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 18; x < kIconSize; ++x) {
      if (x - 17 > y) icon.Set(x, y, kIconBackground);  // cut page and shadow corner away
    }
  }
  for (int x = 19; x <= 23; ++x) icon.FillRect(x, x - 16, x, 7, 7);  // the fold
  icon.Line(18, 1, 24, 7, 0);
  icon.FillRect(18, 1, 18, 8, 0);
  icon.FillRect(18, 8, 24, 8, 0);
  // Lines of text, the first as a blue heading.
  constexpr std::array<std::array<int, 3>, 6> kTextLines = {
      {{9, 6, 15}, {9, 12, 21}, {9, 15, 19}, {9, 18, 21}, {9, 21, 16}, {9, 24, 20}}};
  for (size_t i = 0; i < kTextLines.size(); ++i) {
    const auto& line = kTextLines[i];
    icon.FillRect(line[0], line[1], line[2], line[1] + (i == 0 ? 1 : 0), i == 0 ? 1 : 8);
  }
  return icon;
}

}  // namespace velm::tools
