// Line-drawing characters, shades and half blocks, drawn for a cell of 8 x height pixels.
// A line character is described by its four arms (none, single or double); each arm's lines
// run from the cell edge to the point where they meet the others, so corners, tees and
// crossings join without stray stubs.
#include <algorithm>

#include "platform/display/vga.h"

namespace velm {

namespace {

enum Line : uint8_t { kNone = 0, kSingle = 1, kDouble = 2 };

struct Arms {
  Line up;
  Line down;
  Line left;
  Line right;
};

// Codes 179 to 218.
constexpr std::array<Arms, 40> kArms = {{
    {kSingle, kSingle, kNone, kNone},      // 179 vertical
    {kSingle, kSingle, kSingle, kNone},    // 180
    {kSingle, kSingle, kDouble, kNone},    // 181
    {kDouble, kDouble, kSingle, kNone},    // 182
    {kNone, kDouble, kSingle, kNone},      // 183
    {kNone, kSingle, kDouble, kNone},      // 184
    {kDouble, kDouble, kDouble, kNone},    // 185
    {kDouble, kDouble, kNone, kNone},      // 186 double vertical
    {kNone, kDouble, kDouble, kNone},      // 187
    {kDouble, kNone, kDouble, kNone},      // 188
    {kDouble, kNone, kSingle, kNone},      // 189
    {kSingle, kNone, kDouble, kNone},      // 190
    {kNone, kSingle, kSingle, kNone},      // 191
    {kSingle, kNone, kNone, kSingle},      // 192
    {kSingle, kNone, kSingle, kSingle},    // 193
    {kNone, kSingle, kSingle, kSingle},    // 194
    {kSingle, kSingle, kNone, kSingle},    // 195
    {kNone, kNone, kSingle, kSingle},      // 196 horizontal
    {kSingle, kSingle, kSingle, kSingle},  // 197
    {kSingle, kSingle, kNone, kDouble},    // 198
    {kDouble, kDouble, kNone, kSingle},    // 199
    {kDouble, kNone, kNone, kDouble},      // 200
    {kNone, kDouble, kNone, kDouble},      // 201
    {kDouble, kNone, kDouble, kDouble},    // 202
    {kNone, kDouble, kDouble, kDouble},    // 203
    {kDouble, kDouble, kNone, kDouble},    // 204
    {kNone, kNone, kDouble, kDouble},      // 205 double horizontal
    {kDouble, kDouble, kDouble, kDouble},  // 206
    {kSingle, kNone, kDouble, kDouble},    // 207
    {kDouble, kNone, kSingle, kSingle},    // 208
    {kNone, kSingle, kDouble, kDouble},    // 209
    {kNone, kDouble, kSingle, kSingle},    // 210
    {kDouble, kNone, kNone, kSingle},      // 211
    {kSingle, kNone, kNone, kDouble},      // 212
    {kNone, kSingle, kNone, kDouble},      // 213
    {kNone, kDouble, kNone, kSingle},      // 214
    {kDouble, kDouble, kSingle, kSingle},  // 215
    {kSingle, kSingle, kDouble, kDouble},  // 216
    {kSingle, kNone, kSingle, kNone},      // 217
    {kNone, kSingle, kNone, kSingle},      // 218
}};

int Gap(Line line) {
  return line == kDouble ? 1 : 0;
}

// Where a line of an arm stops, measured along the arm's axis from the centre c. `toward` is
// +1 for an arm that comes from the far edge (down, right), -1 for one from the near edge.
// offset is the line's place across the arm (-1, 0, +1); sideBefore and sideAfter are the
// perpendicular arms on the -1 and +1 sides, opposite the arm on the other side of the centre.
int Stop(Line arm, int offset, int toward, Line sideBefore, Line sideAfter, Line opposite, int c) {
  if (arm == kDouble) {
    const Line side = offset < 0 ? sideBefore : sideAfter;
    const Line otherSide = offset < 0 ? sideAfter : sideBefore;
    if (side != kNone) return c + toward * Gap(side);  // inner corner
    if (opposite != kNone) return c;                   // runs on through the centre
    return c - toward * Gap(otherSide);                // outer corner
  }
  if (opposite != kNone) return c;
  if (sideBefore != kNone && sideAfter != kNone) {
    return c + toward * std::max(Gap(sideBefore), Gap(sideAfter));  // meets a through line
  }
  const Line side = sideBefore != kNone ? sideBefore : sideAfter;
  return c - toward * Gap(side);  // reaches the far line of a corner
}

uint8_t LineGlyphRow(const Arms& arms, int row, int height) {
  constexpr int kCentreColumn = 3;
  const int centreRow = height / 2 - 1;
  uint8_t bits = 0;
  const auto setColumns = [&bits](int from, int to) {
    for (int col = from; col <= to; ++col) bits |= static_cast<uint8_t>(0x80 >> col);
  };
  // Vertical arms: lines in columns centre + offset, across rows.
  for (const int toward : {-1, +1}) {
    const Line arm = toward < 0 ? arms.up : arms.down;
    const Line opposite = toward < 0 ? arms.down : arms.up;
    if (arm == kNone) continue;
    for (const int offset : {-1, 0, +1}) {
      if ((arm == kDouble) == (offset == 0)) continue;
      const int stop = Stop(arm, offset, toward, arms.left, arms.right, opposite, centreRow);
      const bool covered = toward < 0 ? row <= stop : row >= stop;
      if (covered) setColumns(kCentreColumn + offset, kCentreColumn + offset);
    }
  }
  // Horizontal arms: lines in rows centre + offset, across columns.
  for (const int toward : {-1, +1}) {
    const Line arm = toward < 0 ? arms.left : arms.right;
    const Line opposite = toward < 0 ? arms.right : arms.left;
    if (arm == kNone) continue;
    for (const int offset : {-1, 0, +1}) {
      if ((arm == kDouble) == (offset == 0)) continue;
      if (row != centreRow + offset) continue;
      const int stop = Stop(arm, offset, toward, arms.up, arms.down, opposite, kCentreColumn);
      if (toward < 0) {
        setColumns(0, stop);
      } else {
        setColumns(stop, 7);
      }
    }
  }
  return bits;
}

}  // namespace

uint8_t Vga::BoxGlyph(int code, int row, int height) {
  if (row < 0 || row >= height) return 0;
  const bool even = row % 2 == 0;
  switch (code) {
    case 176:
      return even ? 0x88 : 0x22;  // light shade
    case 177:
      return even ? 0xAA : 0x55;  // medium shade
    case 178:
      return even ? 0x77 : 0xDD;  // dark shade
    case 219:
      return 0xFF;  // full block
    case 220:
      return row >= height / 2 ? 0xFF : 0x00;  // lower half
    case 221:
      return 0xF0;  // left half
    case 222:
      return 0x0F;  // right half
    case 223:
      return row < height / 2 ? 0xFF : 0x00;  // upper half
    default:
      break;
  }
  if (code < 179 || code > 218) return 0;
  return LineGlyphRow(kArms[static_cast<size_t>(code - 179)], row, height);
}

}  // namespace velm
