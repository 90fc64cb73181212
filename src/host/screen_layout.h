#pragma once
// Where the emulated screen is shown in a front end's output (a window, a canvas): the 4:3
// monitor every mode is laid out on, whole-number scales, and output points back to pixels.

#include "platform/display/vga.h"

namespace velm {

struct ScreenSize {
  int width = 0;
  int height = 0;
};

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Every mode is laid out as if on a 640x480 monitor.
inline constexpr ScreenSize kMonitorSize{640, 480};

// The size of the frame Vga::Render gives in the current mode (text mode: 640x400).
ScreenSize FrameSizeOf(const Vga& vga);

// The size a rendered frame is shown at before scaling: 320x200 fills the 4:3 screen (640x480),
// the others are shown pixel for pixel (text mode 640x400, mode 12h 640x480).
ScreenSize LogicalSize(ScreenSize frame);

// The largest integer scale at which a 640x480 screen fits the usable area, at least 1.
int FittingScale(ScreenSize usable);

// Where a frame is drawn in an output of the given size: its logical size times the largest
// integer that fits, centred, black borders around. An output smaller than the logical size gets
// the largest rectangle of the same shape that fits.
ScreenRect FrameRect(ScreenSize output, ScreenSize frame);

struct PixelPoint {
  int x = 0;
  int y = 0;
};

// The frame pixel under an output point; points on the borders go to the nearest edge pixel.
PixelPoint PointToPixel(int x, int y, const ScreenRect& rect, ScreenSize frame);

}  // namespace velm
