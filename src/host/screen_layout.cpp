/*
 * Works out, in integer arithmetic, where an emulated frame lands in a window and which frame
 * pixel lies under a window point. FrameRect turns output and frame sizes into a centred
 * rectangle, and PointToPixel maps back through it, so both need the same frame size or the
 * pointer parts from the picture. No state is kept between calls.
 */
#include "host/screen_layout.h"

#include <algorithm>
#include <cstdint>

namespace velm {

ScreenSize FrameSizeOf(const Vga& vga) {
  if (vga.Mode() == 0) return {Vga::kTextColumns * 8, Vga::kTextRows * 16};
  return {vga.Width(), vga.Height()};
}

ScreenSize LogicalSize(ScreenSize frame) {
  if (frame.width == 320 && frame.height == 200) return kMonitorSize;
  return frame;
}

int FittingScale(ScreenSize usable) {
  const int scale =
      std::min(usable.width / kMonitorSize.width, usable.height / kMonitorSize.height);
  return std::max(scale, 1);
}

ScreenRect FrameRect(ScreenSize output, ScreenSize frame) {
  const ScreenSize logical = LogicalSize(frame);
  if (logical.width <= 0 || logical.height <= 0 || output.width <= 0 || output.height <= 0) {
    return {};
  }
  int width = 0;
  int height = 0;
  // Whole quotients: a 1300x1000 output and a 640x480 logical size give min(2, 2) = 2; a 500x480
  // output gives 0 and is shrunk below.
  const int scale = std::min(output.width / logical.width, output.height / logical.height);
  if (scale >= 1) {
    width = logical.width * scale;
    height = logical.height * scale;
  } else if (static_cast<int64_t>(output.width) * logical.height <=
             static_cast<int64_t>(output.height) * logical.width) {
    // Width is the tighter side: 640x400 in a 500x480 output becomes 500 by 500 * 400 / 640 = 312.
    // The products are 64-bit so large sizes cannot overflow.
    width = output.width;
    height = static_cast<int>(static_cast<int64_t>(output.width) * logical.height / logical.width);
  } else {
    height = output.height;
    width = static_cast<int>(static_cast<int64_t>(output.height) * logical.width / logical.height);
  }
  return {(output.width - width) / 2, (output.height - height) / 2, width, height};
}

PixelPoint PointToPixel(int x, int y, const ScreenRect& rect, ScreenSize frame) {
  if (rect.width <= 0 || rect.height <= 0 || frame.width <= 0 || frame.height <= 0) return {};
  const auto map = [](int point, int origin, int extent, int pixels) {
    const int64_t offset = static_cast<int64_t>(point) - origin;
    if (offset < 0) return 0;
    // With a rectangle 1280 wide at x = 100 and 320 pixels, point 740 gives 640 * 320 / 1280 =
    // 160.
    const int64_t pixel = offset * pixels / extent;
    return static_cast<int>(std::min<int64_t>(pixel, pixels - 1));
  };
  return {map(x, rect.x, rect.width, frame.width), map(y, rect.y, rect.height, frame.height)};
}

}  // namespace velm
