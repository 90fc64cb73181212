// Pixels, lines, boxes, circles and the flood fill: exact pixel sets, clipping and extreme
// coordinates.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <queue>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/display/vga.h"

namespace velm {
namespace {

using Points = std::set<std::pair<int, int>>;

// Every pixel of the screen that is not colour 0.
Points SetPixels(const Vga& vga) {
  // The set orders points by x and then y, so its first element is the leftmost column's topmost
  // pixel. Anything drawn in colour 0 cannot be told from background here, so tests that look for
  // a shape draw it in another colour.
  Points points;
  for (int y = 0; y < vga.Height(); ++y) {
    for (int x = 0; x < vga.Width(); ++x) {
      if (vga.ReadPixel(x, y) != 0) points.insert({x, y});
    }
  }
  return points;
}

// Coordinates arrive as long long so that the reference loops can test a point far outside the int
// range before narrowing it. Width and height are exclusive limits.
bool OnScreen(const Vga& vga, long long x, long long y) {
  return x >= 0 && y >= 0 && x < vga.Width() && y < vga.Height();
}

// The textbook error-term loop, walking the whole line from the end with the smaller major
// coordinate, keeping what lands on the screen.
Points ReferenceLine(const Vga& vga, long long x1, long long y1, long long x2, long long y2) {
  // The differences need 64 bits: the distance between two int coordinates can be as large as 2^32
  // - 1.
  const long long dx = std::llabs(x2 - x1);
  const long long dy = std::llabs(y2 - y1);
  const bool xMajor = dx >= dy;
  // Both ends are swapped together, so a line and its reverse give the same pixels even where
  // rounding must choose a side. 4,2 to 0,0 is walked as 0,0 to 4,2. When dx equals dy, x counts
  // as the major axis.
  if (xMajor ? x1 > x2 : y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  Points points;
  long long x = x1;
  long long y = y1;
  if (xMajor) {
    const long long sy = y2 >= y1 ? 1 : -1;
    // Starting at half the major length puts the minor steps in the middle of each run. For 0,0 to
    // 4,2 the error starts at 2 and goes 0, then -2, which moves y to 1 and restores it to 2. The
    // pixels are 0,0 1,0 2,1 3,1 4,2. A single point has dx 0 and runs the loop once.
    long long error = dx / 2;
    for (long long i = 0; i <= dx; ++i, ++x) {
      if (OnScreen(vga, x, y)) points.insert({static_cast<int>(x), static_cast<int>(y)});
      error -= dy;
      if (error < 0) {
        y += sy;
        error += dx;
      }
    }
  } else {
    const long long sx = x2 >= x1 ? 1 : -1;
    // The same walk with the axes exchanged. For 10,10 to 11,15 the error goes 2, 1, 0, -1, so x
    // moves to 11 after the third pixel, giving three pixels in each column.
    long long error = dy / 2;
    for (long long i = 0; i <= dy; ++i, ++y) {
      if (OnScreen(vga, x, y)) points.insert({static_cast<int>(x), static_cast<int>(y)});
      error -= dx;
      if (error < 0) {
        x += sx;
        error += dy;
      }
    }
  }
  return points;
}

// The midpoint circle loop as it is usually written.
Points ReferenceCircle(const Vga& vga, long long cx, long long cy, long long r) {
  Points points;
  // The screen test comes before the narrowing casts, so they only see values that fit in an int.
  const auto plot = [&](long long x, long long y) {
    if (OnScreen(vga, x, y)) points.insert({static_cast<int>(x), static_cast<int>(y)});
  };
  long long x = r;
  long long y = 0;
  long long d = 1 - r;
  // Radius 0 plots the centre once and stops, because x falls to -1 while y rises to 1. A negative
  // radius fails this test at once and gives an empty set.
  while (x >= y) {
    // One octant is computed and mirrored into the other seven. Points on the axes and diagonals
    // come up more than once, and the set absorbs the repeats.
    for (const auto& [px, py] : std::vector<std::pair<long long, long long>>{
             {x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}}) {
      plot(cx + px, cy + py);
    }
    // y advances before d is updated, and the update uses the new y and, in the other branch, the
    // new x. With radius 10, d goes -9, -6, -1, 6, so x first drops to 9 on the step that takes y
    // to 4.
    ++y;
    if (d < 0) {
      d += 2 * y + 1;
    } else {
      --x;
      d += 2 * (y - x) + 1;
    }
  }
  return points;
}

class DrawTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one starts with its own Vga in mode 12,
  // which is 640 by 480 with 16 colours.
  DrawTest() { vga.SetScreenMode(12); }
  Vga vga;
};

TEST_F(DrawTest, PixelColoursAreReducedToTheModesRange) {
  struct Case {
    int mode;
    int colour;
    int stored;
  };
  // The expected values are the low four bits in mode 12 and the low eight in mode 13. So 17
  // becomes 1 in mode 12, 257 becomes 1 in mode 13, and -1 becomes the highest colour of either.
  for (const Case& c : std::vector<Case>{{12, 5, 5},
                                         {12, 17, 1},
                                         {12, 255, 15},
                                         {12, -1, 15},
                                         {13, 200, 200},
                                         {13, 257, 1},
                                         {13, -1, 255}}) {
    vga.SetScreenMode(c.mode);
    vga.DrawPixel(3, 4, c.colour);
    EXPECT_EQ(vga.ReadPixel(3, 4), c.stored) << "mode " << c.mode << " colour " << c.colour;
  }
}

TEST_F(DrawTest, OffScreenReadsMinusOneAndDrawsNothing) {
  const uint64_t before = vga.ChangeCount();
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {-1, 0}, {0, -1}, {640, 0}, {0, 480}, {INT_MIN, INT_MAX}, {INT_MAX, 5}}) {
    // Stored colours are never negative, so -1 cannot be mistaken for a pixel.
    EXPECT_EQ(vga.ReadPixel(x, y), -1) << x << "," << y;
    vga.DrawPixel(x, y, 15);
  }
  EXPECT_TRUE(SetPixels(vga).empty());
  EXPECT_EQ(vga.ChangeCount(), before);
  // The last valid corner reads as colour 0, which shows that the limits are exclusive at exactly
  // 640 and 480.
  EXPECT_EQ(vga.ReadPixel(639, 479), 0);
  vga.SetScreenMode(13);
  EXPECT_EQ(vga.ReadPixel(320, 0), -1);
  EXPECT_EQ(vga.ReadPixel(319, 199), 0);
}

TEST_F(DrawTest, TextModeHasNoPixels) {
  vga.SetScreenMode(0);
  vga.DrawPixel(0, 0, 15);
  vga.FillBox(0, 0, 100, 100, 15);
  vga.DrawLine(0, 0, 10, 10, 15);
  vga.DrawCircle(5, 5, 3, 15);
  vga.FloodFill(1, 1, 15);
  EXPECT_EQ(vga.ReadPixel(0, 0), -1);
  EXPECT_TRUE(vga.Pixels().empty());
}

TEST_F(DrawTest, LinesSetExactlyTheBresenhamPixels) {
  struct Case {
    int x1, y1, x2, y2;
    Points expected;
  };
  const std::vector<Case> cases = {
      {5, 5, 5, 5, {{5, 5}}},
      {0, 5, 3, 5, {{0, 5}, {1, 5}, {2, 5}, {3, 5}}},
      {7, 3, 7, 0, {{7, 0}, {7, 1}, {7, 2}, {7, 3}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {4, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {0, 4, 4, 2, {{0, 4}, {1, 4}, {2, 3}, {3, 3}, {4, 2}}},
      {10, 10, 11, 15, {{10, 10}, {10, 11}, {10, 12}, {11, 13}, {11, 14}, {11, 15}}},
      // Clipped at the top-left and bottom-right corners.
      {-3, -3, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      {637, 477, 645, 485, {{637, 477}, {638, 478}, {639, 479}}},
      // Entirely off the screen.
      {-10, -1, 700, -1, {}},
  };
  for (const Case& c : cases) {
    vga.ClearScreen();
    vga.DrawLine(c.x1, c.y1, c.x2, c.y2, 9);
    EXPECT_EQ(SetPixels(vga), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    // Comparing the reference with the hand-written sets as well gives grounds for using it alone
    // in the random test.
    EXPECT_EQ(SetPixels(vga), ReferenceLine(vga, c.x1, c.y1, c.x2, c.y2));
  }
}

TEST_F(DrawTest, ClippedLinesKeepThePixelsOfTheWholeLine) {
  std::mt19937 random(7);
  // The range reaches far beyond the 640 by 480 screen on each side, so the fixed seed yields
  // lines that cross, touch or miss it.
  std::uniform_int_distribution<int> coordinate(-2000, 2600);
  for (int n = 0; n < 400; ++n) {
    // Four separate statements fix the order in which numbers are drawn; as function arguments
    // their evaluation order would be unspecified.
    const int x1 = coordinate(random);
    const int y1 = coordinate(random);
    const int x2 = coordinate(random);
    const int y2 = coordinate(random);
    vga.ClearScreen();
    vga.DrawLine(x1, y1, x2, y2, 2);
    ASSERT_EQ(SetPixels(vga), ReferenceLine(vga, x1, y1, x2, y2))
        << x1 << "," << y1 << " - " << x2 << "," << y2;
  }
  vga.SetScreenMode(13);
  // Along this line x + y is -1 at each step, so it slips past the corner at 0,0 and the expected
  // set is empty. An error of one pixel would show up here.
  vga.DrawLine(-32768, 32767, 32767, -32768, 4);
  EXPECT_EQ(SetPixels(vga), ReferenceLine(vga, -32768, 32767, 32767, -32768));
}

TEST_F(DrawTest, LinesBetweenTheExtremesOfIntFinish) {
  // Walking this line pixel by pixel would take 2^32 steps, so the expected pixels are written out
  // instead of taken from ReferenceLine. The diagonal leaves the screen at the bottom, after 480
  // pixels.
  vga.DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1);
  Points diagonal;
  for (int i = 0; i < 480; ++i) diagonal.insert({i, i});
  EXPECT_EQ(SetPixels(vga), diagonal);

  vga.ClearScreen();
  vga.DrawLine(INT_MIN, 10, INT_MAX, 10, 1);
  Points row;
  for (int x = 0; x < 640; ++x) row.insert({x, 10});
  EXPECT_EQ(SetPixels(vga), row);

  vga.ClearScreen();
  // At 65536 steps the reference walk is affordable again.
  vga.DrawLine(-32768, -32768, 32767, 32767, 1);
  EXPECT_EQ(SetPixels(vga), ReferenceLine(vga, -32768, -32768, 32767, 32767));
}

TEST_F(DrawTest, BoxesIncludeBothCornersInEitherOrder) {
  struct Case {
    int x1, y1, x2, y2;
    bool filled;
    size_t count;
  };
  // Sides that lie off the screen are dropped, not moved to its edge. The outline from -2,-2 to
  // 3,3 shows only its right and bottom sides, 4 + 4 - 1 = 7 pixels, and the outline spanning the
  // whole int range shows none.
  for (const Case& c : std::vector<Case>{{10, 10, 12, 11, true, 6},
                                         {12, 11, 10, 10, true, 6},
                                         {1, 1, 4, 3, false, 10},
                                         {4, 3, 1, 1, false, 10},
                                         {5, 5, 5, 5, false, 1},
                                         {5, 5, 9, 5, false, 5},
                                         {-5, -5, 2, 2, true, 9},
                                         {-2, -2, 3, 3, false, 7},
                                         {630, 470, 700, 500, false, 19},
                                         {INT_MIN, INT_MIN, INT_MAX, INT_MAX, true, 640 * 480},
                                         {INT_MIN, INT_MIN, INT_MAX, INT_MAX, false, 0},
                                         {700, 0, 800, 10, true, 0}}) {
    vga.ClearScreen();
    if (c.filled) {
      vga.FillBox(c.x1, c.y1, c.x2, c.y2, 6);
    } else {
      vga.DrawBox(c.x1, c.y1, c.x2, c.y2, 6);
    }
    const Points points = SetPixels(vga);
    EXPECT_EQ(points.size(), c.count) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    const int left = std::max(std::min(c.x1, c.x2), 0);
    const int top = std::max(std::min(c.y1, c.y2), 0);
    // The smallest point of a filled box is its clipped top-left corner. An empty set has no first
    // element to dereference, hence the check on the count.
    if (c.filled && c.count > 0) {
      EXPECT_EQ(*points.begin(), std::make_pair(left, top));
    }
  }
  vga.ClearScreen();
  vga.DrawBox(1, 1, 4, 3, 6);
  EXPECT_EQ(vga.ReadPixel(2, 2), 0);
  EXPECT_EQ(vga.ReadPixel(4, 3), 6);
  EXPECT_EQ(vga.ReadPixel(1, 3), 6);
}

TEST_F(DrawTest, CircleOfRadiusZeroSetsTheCentreAndNegativeRadiusNothing) {
  vga.DrawCircle(100, 50, 0, 3);
  EXPECT_EQ(SetPixels(vga), (Points{{100, 50}}));
  vga.ClearScreen();
  vga.DrawCircle(100, 50, -4, 3);
  EXPECT_TRUE(SetPixels(vga).empty());
  vga.DrawCircle(100, 50, 1, 3);
  EXPECT_EQ(SetPixels(vga), (Points{{99, 50}, {101, 50}, {100, 49}, {100, 51}}));
}

TEST_F(DrawTest, CirclesAreTheMidpointCircleOnSquarePixels) {
  // Radius 239 reaches rows 1 and 479. One more would touch row 480, which is off the screen.
  for (int r = 1; r <= 239; ++r) {  // the whole circle on the screen
    vga.ClearScreen();
    vga.DrawCircle(320, 240, r, 14);
    const Points points = SetPixels(vga);
    ASSERT_EQ(points, ReferenceCircle(vga, 320, 240, r)) << "radius " << r;
    for (const auto& [x, y] : points) {
      const int dx = x - 320;
      const int dy = y - 240;
      // This symmetry check does not depend on ReferenceCircle. Exchanging dx and dy must also
      // land on the circle, which would fail if one axis were stretched.
      ASSERT_TRUE(points.count({320 - dx, 240 + dy}) && points.count({320 + dx, 240 - dy}) &&
                  points.count({320 + dy, 240 + dx}))
          << "radius " << r << " at " << x << "," << y;
    }
  }
}

TEST_F(DrawTest, CirclesAreClippedAtTheEdges) {
  struct Case {
    int x, y, r;
  };
  // The circle of radius 1000 surrounds the screen, whose corners are only 400 pixels from the
  // centre, so nothing is drawn. The last two have distant centres but still cross it, at row 240
  // and column 300.
  for (const Case& c : std::vector<Case>{{0, 0, 10},
                                         {639, 479, 50},
                                         {-100, 240, 150},
                                         {320, -300, 500},
                                         {320, 240, 1000},
                                         {320, 100240, 100000},
                                         {-70000, 240, 70300}}) {
    vga.ClearScreen();
    vga.DrawCircle(c.x, c.y, c.r, 1);
    EXPECT_EQ(SetPixels(vga), ReferenceCircle(vga, c.x, c.y, c.r))
        << c.x << "," << c.y << " r " << c.r;
  }
}

TEST_F(DrawTest, HugeCirclesFinish) {
  // The top of a circle of radius 2^30 runs flat through row 240.
  vga.DrawCircle(320, 240 + (1 << 30), 1 << 30, 5);
  Points row;
  for (int x = 0; x < 640; ++x) row.insert({x, 240});
  EXPECT_EQ(SetPixels(vga), row);
  vga.ClearScreen();
  vga.DrawCircle(0, 0, INT_MAX, 5);
  // The rightmost point is at INT_MIN + INT_MAX = -1, one column short of the screen.
  vga.DrawCircle(INT_MIN, INT_MIN, INT_MAX, 5);
  EXPECT_TRUE(SetPixels(vga).empty());
}

// Breadth-first 4-connected fill over everything that is not the border colour.
void ReferenceFill(std::vector<int>& pixels, int w, int h, int x, int y, int border) {
  if (pixels[static_cast<size_t>(y * w + x)] == border) return;
  std::queue<std::pair<int, int>> todo;
  todo.push({x, y});
  // A pixel is painted when it is queued, not when it is taken out. The border colour then doubles
  // as the visited mark, and no pixel enters the queue twice.
  pixels[static_cast<size_t>(y * w + x)] = border;
  while (!todo.empty()) {
    const auto [px, py] = todo.front();
    todo.pop();
    for (const auto& [nx, ny] :
         std::vector<std::pair<int, int>>{{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}}) {
      // The bounds test must come before the index is formed; otherwise x = -1 would address the
      // end of the previous row.
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      int& p = pixels[static_cast<size_t>(ny * w + nx)];
      if (p == border) continue;
      p = border;
      todo.push({nx, ny});
    }
  }
}

TEST_F(DrawTest, FloodFillStaysInsideItsBorder) {
  vga.DrawBox(10, 10, 20, 20, 4);
  vga.DrawPixel(15, 15, 2);  // other colours inside are painted over
  vga.FloodFill(13, 17, 4);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      // The outline already has the fill colour, so the whole 11 by 11 square reads 4, edges
      // included. The surrounding margin shows that nothing escaped.
      const bool inside = x >= 10 && x <= 20 && y >= 10 && y <= 20;
      ASSERT_EQ(vga.ReadPixel(x, y), inside ? 4 : 0) << x << "," << y;
    }
  }
}

TEST_F(DrawTest, FloodFillLeaksThroughAOnePixelGap) {
  vga.DrawBox(10, 10, 20, 20, 4);
  // Opening one pixel of the right side lets the fill reach the screen corners, and the gap itself
  // is painted too.
  vga.DrawPixel(20, 15, 0);
  vga.FloodFill(15, 15, 4);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {0, 0}, {639, 0}, {0, 479}, {639, 479}, {20, 15}, {15, 15}, {300, 300}}) {
    EXPECT_EQ(vga.ReadPixel(x, y), 4) << x << "," << y;
  }
}

TEST_F(DrawTest, FloodFillDoesNotPassDiagonalSteps) {
  // The line's pixels touch only at their corners, and it runs from the top-left corner down to
  // the last row. A fill that moves in four directions can neither step through nor go round it,
  // while one with diagonal moves would cross.
  vga.DrawLine(0, 0, 479, 479, 4);
  vga.FloodFill(600, 10, 4);
  EXPECT_EQ(vga.ReadPixel(600, 10), 4);
  EXPECT_EQ(vga.ReadPixel(1, 0), 4);
  EXPECT_EQ(vga.ReadPixel(0, 1), 0);
  EXPECT_EQ(vga.ReadPixel(10, 400), 0);
  EXPECT_EQ(vga.ReadPixel(600, 479), 4);
}

TEST_F(DrawTest, FloodFillOnTheBorderOrOffScreenDoesNothing) {
  vga.DrawBox(10, 10, 20, 20, 4);
  // This is a copy, so later drawing cannot alter it.
  const std::vector<uint8_t> before = vga.Pixels();
  const uint64_t changes = vga.ChangeCount();
  vga.FloodFill(10, 15, 4);
  vga.FloodFill(10, 15, 20);  // 20 is colour 4 in this mode
  vga.FloodFill(-1, 15, 4);
  vga.FloodFill(15, 480, 4);
  EXPECT_EQ(vga.Pixels(), before);
  EXPECT_EQ(vga.ChangeCount(), changes);
}

TEST_F(DrawTest, FloodFillMatchesABreadthFirstFillOnNoise) {
  for (const int mode : {12, 13}) {
    vga.SetScreenMode(mode);
    std::mt19937 random(mode);
    std::uniform_int_distribution<int> colour(0, 9);
    for (int y = 0; y < vga.Height(); ++y) {
      for (int x = 0; x < vga.Width(); ++x) vga.DrawPixel(x, y, colour(random));
    }
    // Each pass fills the picture left by the one before, so the expected pixels are taken from
    // the screen afresh. The seed shifts with the border colour, to columns 320, 323 and 327 in
    // mode 12.
    for (const int border : {0, 3, 7}) {
      std::vector<int> expected(vga.Pixels().begin(), vga.Pixels().end());
      const int seedX = vga.Width() / 2 + border;
      const int seedY = vga.Height() / 2;
      ReferenceFill(expected, vga.Width(), vga.Height(), seedX, seedY, border);
      vga.FloodFill(seedX, seedY, border);
      ASSERT_EQ(std::vector<int>(vga.Pixels().begin(), vga.Pixels().end()), expected)
          << "mode " << mode << " border " << border;
    }
  }
}

TEST_F(DrawTest, ChangeCountMovesWithEveryDrawing) {
  uint64_t last = vga.ChangeCount();
  // Each call also stores the current count, so it reports only what happened since the previous
  // call. It must therefore run once after each drawing.
  const auto moved = [&]() {
    const bool result = vga.ChangeCount() != last;
    last = vga.ChangeCount();
    return result;
  };
  vga.DrawPixel(1, 1, 1);
  EXPECT_TRUE(moved());
  vga.DrawLine(0, 0, 5, 5, 2);
  EXPECT_TRUE(moved());
  vga.DrawBox(0, 0, 5, 5, 2);
  EXPECT_TRUE(moved());
  vga.FillBox(0, 0, 5, 5, 2);
  EXPECT_TRUE(moved());
  vga.DrawCircle(50, 50, 5, 2);
  EXPECT_TRUE(moved());
  vga.FloodFill(100, 100, 2);
  EXPECT_TRUE(moved());
  (void)vga.ReadPixel(1, 1);
  // Reading a pixel and rendering a frame must leave the count alone; both happen after the last
  // call to moved.
  RgbFrame frame;
  vga.Render(frame);
  EXPECT_FALSE(moved());
}

}  // namespace
}  // namespace velm
