#pragma once
// The mouse driver of interrupt 33h, functions 0 to 3, with a software pointer drawn into video
// memory in graphics modes: the block under it is saved and put back when it moves or hides, so a
// capture taken while it is shown contains it. A program that polls the buttons sees every press:
// each is reported for a shortest time, and until a status read has reported it (with the place
// it happened), however long the program did not look.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "platform/display/vga.h"

namespace velm {

class Clock;

struct MouseReading {
  int x = 0;
  int y = 0;
  int buttons = 0;  // 1 left, 2 right
};

class MouseDriver {
 public:
  // Longer than one of a program's polling passes.
  static constexpr double kShortestPressSeconds = 0.05;
  // A second press this soon after a press a status read has reported is the second half of a
  // double click: part of that press, not one of its own. As long as the wait of a program
  // after a press, so a double click does what one click does.
  static constexpr double kDoubleClickSeconds = 0.3;
  // ... and this near it (driver units each way): a press soon after elsewhere, such as the
  // one that puts a picked-up window down, is a press of its own.
  static constexpr int kDoubleClickUnits = 8;

  // `clock` times the presses.
  MouseDriver(Vga& vga, const Clock& clock) : vga_(vga), clock_(clock) {}

  // Whether a driver is installed (the front end may say there is none).
  void SetInstalled(bool installed) {
    installed_ = installed;
    Unsteady();
  }
  bool Installed() const { return installed_; }

  int Reset();  // function 0: -1 when installed (pointer hidden, centred), else 0
  void Show();  // function 1: counter + 1, never above 0
  void Hide();  // function 2: counter - 1
  // What function 3 reports now, without counting as the program's read (see RefreshedStatus):
  // the host's and the tests' look at the driver.
  MouseReading Status() const {
    if (installed_ && (owedPresses_ | holding_) != 0) return PendingStatus();
    return Pointer();
  }
  // The program's function 3 call: Refresh, then Status, and the presses it reports count as
  // seen. Read on every pass of the main loop, and nothing changes between most of them: the
  // reading is kept until the driver or the screen mode changes (never while a press is owed or
  // held, which reads and the clock end). Given by reference (valid until the next call) so the
  // pass reads it straight from here.
  const MouseReading& RefreshedStatus() {
    if (const MouseReading* steady = SteadyReading()) return *steady;
    return RefreshAndRead();
  }
  // Where the pointer is now and the host's buttons: the host's view, which Status gives only
  // once no press is owed.
  MouseReading Pointer() const {
    if (!installed_) return {};
    const Point p = Position();
    return {p.x, p.y, buttons_};
  }
  // The reading RefreshedStatus would give without doing anything; nullptr when it would have to
  // make one afresh.
  const MouseReading* SteadyReading() const {
    return steadyGeneration_ == vga_.ModeGeneration() ? &steady_ : nullptr;
  }
  int VisibilityCounter() const { return counter_; }
  // Whether Hide, a drawing within the rectangle (pixels of the current mode, both corners
  // included) and Show can leave video memory other than the drawing alone would: only when the
  // pointer is drawn over the rectangle, or may be drawn or dropped by them. When false, a caller
  // may draw without hiding the pointer.
  bool DrawingMayTouch(int x1, int y1, int x2, int y2) const {
    if (!installed_) return false;
    if (counter_ < 0) return counter_ == kLowestCounter;  // a Hide there would not count
    if (!drawn_ || drawnGeneration_ != vga_.ModeGeneration()) return true;
    return std::max(x1, x2) >= drawnX_ && std::min(x1, x2) < drawnX_ + kPointerSize &&
           std::max(y1, y2) >= drawnY_ && std::min(y1, y2) < drawnY_ + kPointerSize;
  }
  bool Visible() const { return installed_ && counter_ == 0; }

  // Host side: the pointer in the driver's coordinates (0-639, 0-479; clamped to the mode's
  // range), and the button bits.
  void MoveTo(int x, int y);
  // Host side: a position in pixels of the current screen (mode 13h: 320 wide), converted to
  // the driver's coordinates.
  void MoveToPixel(int px, int py);
  // The host's button bits. A press stays reported down for kShortestPressSeconds and until a
  // status read has reported it, released or not; pressed again meanwhile, it simply stays
  // down. After a reported press, a new press (but for a double click's) that comes before a
  // read has seen the release is reported after one read that gives the release. So however
  // long the program waits between reads, it misses no click: the presses of one wait make one.
  void SetButtons(int buttons);
  // Catches up with a mode change: a block saved in an older mode is dropped (never painted into
  // the new one) and a visible pointer is drawn again. Show, Hide and MoveTo do this themselves.
  void Refresh() {
    // Nothing to catch up with while the drawn pointer belongs to this mode, or none is shown.
    if (drawn_ ? drawnGeneration_ == vga_.ModeGeneration() : !Visible()) return;
    DropStaleBlock();
    if (Visible() && !drawn_) DrawPointer();
  }

 private:
  struct Point {
    int x = 0;
    int y = 0;
  };
  // The position as the current mode reports it (its range and step). Read on every pass, it
  // changes only with a move or a mode: kept with the mode it was worked out for.
  Point Position() const {
    if (positionMode_ != vga_.Mode()) {
      position_ = Clamped(x_, y_);
      positionMode_ = vga_.Mode();
    }
    return position_;
  }
  // Puts the pointer at (x, y) in the driver's coordinates.
  void Place(int x, int y) {
    x_ = x;
    y_ = y;
    positionMode_ = kNoMode;
    Unsteady();
  }
  Point Clamped(int x, int y) const {
    switch (vga_.Mode()) {
      case 13:  // 640 virtual columns over 320 pixels: even positions only
        return {std::clamp(x, 0, 639) & ~1, std::clamp(y, 0, 199)};
      case 0:  // one position per text cell, eight units each way
        return {std::clamp(x, 0, 639) & ~7, std::clamp(y, 0, 199) & ~7};
      default:
        return {std::clamp(x, 0, 639), std::clamp(y, 0, 479)};
    }
  }
  void DropStaleBlock();
  const MouseReading& RefreshAndRead();
  // Something the reading depends on changed: the next one is made afresh.
  void Unsteady() { steadyGeneration_ = kNotSteady; }
  // Status while a press is owed or held: the buttons as reported now, the owed press at the
  // place it happened.
  MouseReading PendingStatus() const;
  // The buttons a status read would report at `now`.
  int ReportedButtons(double now) const;
  // The buttons whose reported press is younger than kShortestPressSeconds at `now`.
  int InShortestTime(double now) const;
  void DrawPointer();
  void ErasePointer();
  Vga& vga_;
  const Clock& clock_;
  bool installed_ = true;
  int counter_ = -1;
  int x_ = 320;
  int y_ = 240;
  static constexpr int kNoMode = -1;  // no screen mode has this number
  static constexpr int kPointerSize = 16;
  static constexpr int kLowestCounter = -32768;
  mutable Point position_;
  mutable int positionMode_ = kNoMode;
  static constexpr double kNever = -std::numeric_limits<double>::infinity();
  int buttons_ = 0;       // the host's buttons
  int seen_ = 0;          // what the program's last status read reported
  int owedPresses_ = 0;   // presses no status read has reported yet
  int owedReleases_ = 0;  // releases a read must report before the owed press of their button
  int holding_ = 0;       // released buttons whose shortest time may not be over
  std::array<double, 3> pressedAt_{kNever, kNever, kNever};  // of the press being reported
  Point pressPlace_;  // of the owed presses, in the driver's coordinates
  bool drawn_ = false;
  uint64_t drawnGeneration_ = 0;
  int drawnX_ = 0;
  int drawnY_ = 0;
  std::array<int16_t, kPointerSize * kPointerSize> saved_{};
  static constexpr uint64_t kNotSteady = ~uint64_t{0};  // no mode generation gets this far
  uint64_t steadyGeneration_ = kNotSteady;
  MouseReading steady_;
  MouseReading fresh_;  // RefreshAndRead's last reading
};

}  // namespace velm
