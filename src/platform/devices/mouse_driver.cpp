#include "platform/devices/mouse_driver.h"

#include <algorithm>
#include <cstdlib>

#include "platform/devices/clock.h"
#include "platform/display/vga.h"

namespace velm {

namespace {

// The pointer: an arrow with its hot spot at the tip (0, 0). 'B' clears the pixel (screen mask 0,
// cursor mask 0), 'W' sets it to 15 (screen mask 0, cursor mask 1), '.' leaves the screen alone.
constexpr const char* kArrow[16] = {
    "B...............",  //
    "BB..............",  //
    "BWB.............",  //
    "BWWB............",  //
    "BWWWB...........",  //
    "BWWWWB..........",  //
    "BWWWWWB.........",  //
    "BWWWWWWB........",  //
    "BWWWWWWWB.......",  //
    "BWWWWWWWWB......",  //
    "BWWWWWWBBBB.....",  //
    "BWWWBWWB........",  //
    "BWWBBWWB........",  //
    "BWB..BWWB.......",  //
    "BB...BWWB.......",  //
    "......BB........",  //
};

// One pixel the pointer touches: the screen pixel becomes (screen AND keep) XOR invert.
struct PointerPixel {
  int8_t dx = 0;
  int8_t dy = 0;
  bool keepScreen = false;
  bool invert = false;
};

struct PointerShape {
  std::array<PointerPixel, 256> pixels{};
  int count = 0;
};

constexpr PointerShape MakeShape() {
  PointerShape shape;
  for (int row = 0; row < 16; ++row) {
    for (int col = 0; col < 16; ++col) {
      const char c = kArrow[row][col];
      if (c != 'B' && c != 'W') continue;
      shape.pixels[static_cast<size_t>(shape.count++)] = {
          static_cast<int8_t>(col), static_cast<int8_t>(row), false, c == 'W'};
    }
  }
  return shape;
}

constexpr PointerShape kShape = MakeShape();
static_assert(kShape.count > 0 && kShape.count <= 256);

// The cursor mask's bits flip these colour bits, in 16 and in 256 colours alike.
constexpr int kInvertBits = 15;

constexpr int kButtonBits = 3;  // left, right, middle

bool GraphicsMode(int mode) {
  return mode == 12 || mode == 13;
}

}  // namespace

int MouseDriver::Reset() {
  Unsteady();
  if (!installed_) return 0;
  ErasePointer();
  counter_ = -1;
  Place(320, vga_.Mode() == 12 ? 240 : 100);
  const Point centre = Position();
  Place(centre.x, centre.y);
  buttons_ = seen_ = owedPresses_ = owedReleases_ = holding_ = 0;
  pressedAt_.fill(kNever);
  return -1;
}

void MouseDriver::Show() {
  Unsteady();
  if (!installed_) return;
  DropStaleBlock();
  if (counter_ < 0) ++counter_;
  if (counter_ == 0 && !drawn_) DrawPointer();
}

void MouseDriver::Hide() {
  Unsteady();
  if (!installed_) return;
  if (counter_ == 0) ErasePointer();
  if (counter_ > kLowestCounter) --counter_;
}

int MouseDriver::InShortestTime(double now) const {
  int young = 0;
  for (int bit = 0; bit < kButtonBits; ++bit) {
    if (now - pressedAt_[static_cast<size_t>(bit)] < kShortestPressSeconds) young |= 1 << bit;
  }
  return young;
}

int MouseDriver::ReportedButtons(double now) const {
  return (buttons_ | owedPresses_ | (holding_ & InShortestTime(now))) & ~owedReleases_;
}

MouseReading MouseDriver::PendingStatus() const {
  const Point p =
      (owedPresses_ & ~owedReleases_) != 0 ? Clamped(pressPlace_.x, pressPlace_.y) : Position();
  return {p.x, p.y, ReportedButtons(clock_.Elapsed())};
}

void MouseDriver::MoveTo(int x, int y) {
  Unsteady();
  DropStaleBlock();
  const Point p = Clamped(x, y);
  if (p.x != x_ || p.y != y_) {
    ErasePointer();
    Place(p.x, p.y);
  }
  if (Visible() && !drawn_) DrawPointer();
}

void MouseDriver::MoveToPixel(int px, int py) {
  // Bounded first, so the scaling below cannot overflow; MoveTo clamps to the mode's range.
  px = std::clamp(px, -1, 4096);
  py = std::clamp(py, -1, 4096);
  switch (vga_.Mode()) {
    case 13:
      MoveTo(px * 2, py);
      break;
    case 0:  // the text screen is shown 640 x 400: cells of 8 x 16 pixels, 8 x 8 units
      MoveTo(std::max(px, 0) / 8 * 8, std::max(py, 0) / 16 * 8);
      break;
    default:
      MoveTo(px, py);
      break;
  }
}

void MouseDriver::SetButtons(int buttons) {
  Unsteady();
  const double now = clock_.Elapsed();
  const int reported = ReportedButtons(now);  // what a read would give before this change
  holding_ &= InShortestTime(now);            // the holds that are over
  for (int bit = 0; bit < kButtonBits; ++bit) {
    const int mask = 1 << bit;
    const bool down = (buttons & mask) != 0;
    const bool wasDown = (buttons_ & mask) != 0;
    if (down && !wasDown) {
      holding_ &= ~mask;
      double& pressedAt = pressedAt_[static_cast<size_t>(bit)];
      // Still reported down (held, or owed to a read), or the second press of a double click:
      // the press that is reported goes on. One owed already: this one is part of it.
      const bool secondOfDouble = (seen_ & ~owedReleases_ & mask) != 0 &&
                                  now - pressedAt < kDoubleClickSeconds &&
                                  std::abs(x_ - pressPlace_.x) <= kDoubleClickUnits &&
                                  std::abs(y_ - pressPlace_.y) <= kDoubleClickUnits;
      const bool goesOn = (reported & mask) != 0 || secondOfDouble;
      if (!goesOn && (owedPresses_ & mask) == 0) {
        // The program saw this button down last: it must see it up before this press.
        owedReleases_ |= seen_ & mask;
        if (owedPresses_ == 0) pressPlace_ = {x_, y_};
        owedPresses_ |= mask;
        pressedAt = now;
      }
    } else if (!down && wasDown) {
      holding_ |= mask;
    }
  }
  buttons_ = buttons & ((1 << kButtonBits) - 1);
}

void MouseDriver::DropStaleBlock() {
  if (drawn_ && drawnGeneration_ != vga_.ModeGeneration()) {
    drawn_ = false;
    Unsteady();
  }
}

const MouseReading& MouseDriver::RefreshAndRead() {
  Refresh();
  fresh_ = Status();
  // Owed releases are reported up, owed presses down: this read has given them all but the
  // presses behind a release.
  const bool gavePress = (owedPresses_ & ~owedReleases_) != 0;
  owedPresses_ &= ~fresh_.buttons;
  owedReleases_ = 0;
  seen_ = fresh_.buttons;
  holding_ &= InShortestTime(clock_.Elapsed());
  // Kept only while time and reads change nothing; a reading at a press's place is not.
  if ((owedPresses_ | holding_) == 0 && !gavePress) {
    steady_ = fresh_;
    steadyGeneration_ = vga_.ModeGeneration();
  }
  return fresh_;
}

void MouseDriver::DrawPointer() {
  Unsteady();
  const int mode = vga_.Mode();
  if (!GraphicsMode(mode)) return;
  const Point p = Position();
  const int originX = mode == 13 ? p.x / 2 : p.x;
  const int originY = p.y;
  const int keepAll = mode == 13 ? 0xFF : 0x0F;
  for (int i = 0; i < kShape.count; ++i) {
    const PointerPixel& pixel = kShape.pixels[static_cast<size_t>(i)];
    const int px = originX + pixel.dx;
    const int py = originY + pixel.dy;
    const int screen = vga_.ReadPixel(px, py);
    saved_[static_cast<size_t>(i)] = static_cast<int16_t>(screen);
    if (screen < 0) continue;
    const int colour =
        (screen & (pixel.keepScreen ? keepAll : 0)) ^ (pixel.invert ? kInvertBits : 0);
    vga_.DrawPixel(px, py, colour);
  }
  drawn_ = true;
  drawnGeneration_ = vga_.ModeGeneration();
  drawnX_ = originX;
  drawnY_ = originY;
}

void MouseDriver::ErasePointer() {
  Unsteady();
  DropStaleBlock();
  if (!drawn_) return;
  for (int i = 0; i < kShape.count; ++i) {
    const int16_t saved = saved_[static_cast<size_t>(i)];
    if (saved < 0) continue;
    const PointerPixel& pixel = kShape.pixels[static_cast<size_t>(i)];
    vga_.DrawPixel(drawnX_ + pixel.dx, drawnY_ + pixel.dy, saved);
  }
  drawn_ = false;
}

}  // namespace velm
