#pragma once
// Where the desk icons stand: the one layout the icon drawing and the pointer dispatch share, so
// an icon answers presses where it is drawn.

#include <cstdint>

namespace velm {

// Icons fill columns from the top left: the first icon's corner, the steps between columns and
// between rows.
inline constexpr int16_t kIconFirstX = 30;
inline constexpr int16_t kIconFirstY = 0;
inline constexpr int16_t kIconColumnStep = 120;
inline constexpr int16_t kIconRowStep = 60;
// An icon whose row would start below this y goes to the top of the next column instead.
inline constexpr int16_t kIconColumnBreak = 400;
// Rows in a column: every row that starts at or above the break.
inline constexpr int kIconRows = (kIconColumnBreak - kIconFirstY) / kIconRowStep + 1;
static_assert(kIconFirstY + (kIconRows - 1) * kIconRowStep <= kIconColumnBreak);
static_assert(kIconFirstY + kIconRows * kIconRowStep > kIconColumnBreak);
// A press strictly inside this square from an icon's corner opens it; only the first columns
// answer presses.
inline constexpr int kIconHitSize = 30;
inline constexpr int kIconHitColumns = 3;
inline constexpr int kOpenableIcons = kIconRows * kIconHitColumns;

}  // namespace velm
