// Lines, boxes, circles and the flood fill, all clipped at the screen edge. Coordinates may be
// anything an int holds: the work done depends on the screen, never on how far off it a shape
// reaches.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/display/vga.h"

namespace velm {

namespace {

// Products of two coordinate differences need more than 64 bits.
__extension__ using Wide = __int128;

// Minor-axis offset of pixel i of a line stepping dMajor > 0 along its major axis and dMinor
// (0 <= dMinor <= dMajor) along the other: i * dMinor / dMajor rounded, halves towards the
// start. This is what the error-term loop of DrawLine produces step by step.
int64_t MinorOffset(int64_t i, int64_t dMajor, int64_t dMinor) {
  return static_cast<int64_t>((Wide{2} * i * dMinor + dMajor - 1) / (Wide{2} * dMajor));
}

// First step in [0, dMajor] whose offset is at least k (dMajor + 1 when none).
int64_t FirstStepAtLeast(int64_t k, int64_t dMajor, int64_t dMinor) {
  int64_t lo = 0;
  int64_t hi = dMajor + 1;
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (MinorOffset(mid, dMajor, dMinor) >= k) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// Last step in [0, dMajor] whose offset is at most k (-1 when none).
int64_t LastStepAtMost(int64_t k, int64_t dMajor, int64_t dMinor) {
  return FirstStepAtLeast(k + 1, dMajor, dMinor) - 1;
}

// Largest x with (x - 1/2)^2 + y^2 < r^2: the column the midpoint circle algorithm reaches in
// row y of its first octant. -1 when no x qualifies.
int64_t CircleColumn(int64_t r, int64_t y) {
  const Wide t = Wide{4} * (Wide{r} * r - Wide{y} * y);  // (2x - 1)^2 must stay below t
  if (t <= 0) return -1;
  auto q = static_cast<int64_t>(std::sqrt(static_cast<long double>(t - 1)));
  while (q > 0 && Wide{q} * q > t - 1) --q;
  while (Wide{q + 1} * (q + 1) <= t - 1) ++q;
  const int64_t m = (q % 2 != 0) ? q : q - 1;  // the odd 2x - 1
  return (m + 1) / 2;
}

struct Interval {
  int64_t lo;
  int64_t hi;
};

}  // namespace

void Vga::DrawLine(int x1, int y1, int x2, int y2, int colour) {
  if (!Graphics()) return;
  const int64_t dx = std::abs(int64_t{x2} - x1);
  const int64_t dy = std::abs(int64_t{y2} - y1);
  const bool xMajor = dx >= dy;
  // Start at the end with the smaller major coordinate, so both directions set the same pixels.
  if (xMajor ? x1 > x2 : y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int64_t a0 = xMajor ? x1 : y1;
  const int64_t b0 = xMajor ? y1 : x1;
  const int64_t bEnd = xMajor ? y2 : x2;
  const int64_t da = xMajor ? dx : dy;
  const int64_t db = xMajor ? dy : dx;
  const int64_t sb = bEnd >= b0 ? 1 : -1;
  const int64_t aSize = xMajor ? width_ : height_;
  const int64_t bSize = xMajor ? height_ : width_;
  if (da == 0) {
    DrawPixel(x1, y1, colour);
    return;
  }
  // The steps whose major coordinate is on the screen...
  int64_t first = std::max<int64_t>(0, -a0);
  int64_t last = std::min<int64_t>(da, aSize - 1 - a0);
  // ...and whose minor coordinate is too; the offset never decreases along the line.
  const int64_t kLo = sb > 0 ? -b0 : b0 - (bSize - 1);
  const int64_t kHi = sb > 0 ? bSize - 1 - b0 : b0;
  if (first > last || kLo > kHi) return;
  first = std::max(first, FirstStepAtLeast(kLo, da, db));
  last = std::min(last, LastStepAtMost(kHi, da, db));
  if (first > last) return;

  const uint8_t c = Reduce(colour);
  int64_t k = MinorOffset(first, da, db);
  int64_t error = static_cast<int64_t>((Wide{2} * first * db + da - 1) % (Wide{2} * da));
  for (int64_t i = first; i <= last; ++i) {
    const auto a = static_cast<int>(a0 + i);
    const auto b = static_cast<int>(b0 + sb * k);
    if (xMajor) {
      Row(b)[a] = c;
    } else {
      Row(a)[b] = c;
    }
    error += 2 * db;
    if (error >= 2 * da) {
      error -= 2 * da;
      ++k;
    }
  }
  ++changes_;
}

void Vga::DrawBox(int x1, int y1, int x2, int y2, int colour) {
  if (!Graphics()) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const uint8_t c = Reduce(colour);
  const int left = std::max(x1, 0);
  const int right = std::min(x2, width_ - 1);
  const int top = std::max(y1, 0);
  const int bottom = std::min(y2, height_ - 1);
  if (left > right || top > bottom) return;
  if (y1 == top) Span(left, right, top, c);
  if (y2 == bottom) Span(left, right, bottom, c);
  for (int y = top; y <= bottom; ++y) {
    if (x1 == left) Row(y)[left] = c;
    if (x2 == right) Row(y)[right] = c;
  }
  ++changes_;
}

void Vga::FillBox(int x1, int y1, int x2, int y2, int colour) {
  if (!Graphics()) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int left = std::max(x1, 0);
  const int right = std::min(x2, width_ - 1);
  const int top = std::max(y1, 0);
  const int bottom = std::min(y2, height_ - 1);
  if (left > right || top > bottom) return;
  const uint8_t c = Reduce(colour);
  for (int y = top; y <= bottom; ++y) Span(left, right, y, c);
  ++changes_;
}

void Vga::DrawCircle(int x, int y, int radius, int colour) {
  if (!Graphics() || radius < 0) return;
  if (radius == 0) {
    DrawPixel(x, y, colour);
    return;
  }
  const int64_t cx = x;
  const int64_t cy = y;
  const int64_t r = radius;
  const int64_t w = width_;
  const int64_t h = height_;
  if (cx + r < 0 || cx - r >= w || cy + r < 0 || cy - r >= h) return;
  // Each of the eight mirrored points has one coordinate cx +- row or cy +- row, so only rows
  // that put one of these on the screen can show anything.
  std::array<Interval, 4> rows = {
      {{-cy, h - 1 - cy}, {cy - (h - 1), cy}, {-cx, w - 1 - cx}, {cx - (w - 1), cx}}};
  std::sort(rows.begin(), rows.end(),
            [](const Interval& a, const Interval& b) { return a.lo < b.lo; });
  const uint8_t c = Reduce(colour);
  const auto plot = [&](int64_t px, int64_t py) {
    if (px >= 0 && px < w && py >= 0 && py < h) {
      Row(static_cast<int>(py))[static_cast<int>(px)] = c;
    }
  };
  int64_t next = 0;  // rows below this one are done
  for (const Interval& span : rows) {
    const int64_t lo = std::max(span.lo, next);
    const int64_t hi = std::min(span.hi, r);
    for (int64_t row = lo; row <= hi; ++row) {
      const int64_t col = CircleColumn(r, row);
      if (col < row) {
        next = r + 1;  // past the end of the octant: no later row is drawn either
        break;
      }
      plot(cx + col, cy + row);
      plot(cx - col, cy + row);
      plot(cx + col, cy - row);
      plot(cx - col, cy - row);
      plot(cx + row, cy + col);
      plot(cx - row, cy + col);
      plot(cx + row, cy - col);
      plot(cx - row, cy - col);
    }
    next = std::max(next, hi + 1);
  }
  ++changes_;
}

void Vga::FloodFill(int x, int y, int borderColour) {
  if (ReadPixel(x, y) < 0) return;
  const uint8_t border = Reduce(borderColour);
  if (Row(y)[x] == border) return;
  // Painted pixels take the border colour, so they also mark what is done.
  std::vector<std::pair<int, int>> seeds;
  seeds.reserve(1024);
  seeds.emplace_back(x, y);
  while (!seeds.empty()) {
    const auto [sx, sy] = seeds.back();
    seeds.pop_back();
    uint8_t* row = Row(sy);
    if (row[sx] == border) continue;
    int left = sx;
    while (left > 0 && row[left - 1] != border) --left;
    int right = sx;
    while (right < width_ - 1 && row[right + 1] != border) ++right;
    std::fill(row + left, row + right + 1, border);
    for (const int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= height_) continue;
      const uint8_t* next = Row(ny);
      for (int i = left; i <= right; ++i) {
        if (next[i] == border) continue;
        seeds.emplace_back(i, ny);
        while (i < right && next[i + 1] != border) ++i;
      }
    }
  }
  ++changes_;
}

}  // namespace velm
