#pragma once
// A picture of colour numbers 0-15, the canvas the generators of the shipped pictures draw into
// before they encode it. Drawing clips at the picture's edges.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace velm::tools {

struct IndexedPicture {
  IndexedPicture(int w, int h, int background)
      : width(w),
        height(h),
        pixels(static_cast<size_t>(w) * static_cast<size_t>(h),
               static_cast<uint8_t>(background & 15)) {}

  int width;
  int height;
  std::vector<uint8_t> pixels;  // row after row, top row first

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  int At(int x, int y) const {
    return Inside(x, y) ? pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                                 static_cast<size_t>(x)]
                        : 0;
  }

  void Set(int x, int y, int colour) {
    if (!Inside(x, y)) return;
    pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
        static_cast<uint8_t>(colour & 15);
  }

  // Both corners included, either order.
  void FillRect(int x1, int y1, int x2, int y2, int colour) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
      for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) Set(x, y, colour);
    }
  }

  void FrameRect(int x1, int y1, int x2, int y2, int colour) {
    FillRect(x1, y1, x2, y1, colour);
    FillRect(x1, y2, x2, y2, colour);
    FillRect(x1, y1, x1, y2, colour);
    FillRect(x2, y1, x2, y2, colour);
  }

  // Bresenham, both ends drawn.
  void Line(int x1, int y1, int x2, int y2, int colour) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
      Set(x1, y1, colour);
      if (x1 == x2 && y1 == y2) return;
      const int twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x1 += sx;
      }
      if (twice <= dx) {
        error += dx;
        y1 += sy;
      }
    }
  }

  // Every pixel whose centre lies within radius r of (cx, cy).
  void FillDisc(int cx, int cy, int r, int colour) {
    for (int y = cy - r; y <= cy + r; ++y) {
      for (int x = cx - r; x <= cx + r; ++x) {
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Set(x, y, colour);
      }
    }
  }

  // The pixels at distance inner..outer from (cx, cy), both included, at or above row maxY.
  void FillArcBand(int cx, int cy, int inner, int outer, int maxY, int colour) {
    for (int y = cy - outer; y <= std::min(cy + outer, maxY); ++y) {
      for (int x = cx - outer; x <= cx + outer; ++x) {
        const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d2 >= inner * inner && d2 <= outer * outer) Set(x, y, colour);
      }
    }
  }
};

// 4x4 ordered-dither threshold: a pixel takes the second of two colours when the level (0-16)
// is above the threshold of its place, so level 0 is all first colour and 16 all second.
inline bool DitherPicksSecond(int x, int y, int level) {
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return level > kBayer[y & 3][x & 3];
}

}  // namespace velm::tools
