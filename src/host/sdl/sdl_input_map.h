#pragma once
// Pure mappings from the window's input to the emulated PC: SDL keys to BIOS keys, and points of
// the window to pixels of the emulated screen through the scaling rectangle. No display needed.

#include <SDL_keycode.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

// The BIOS key of a key press that does not come as text input (Enter, Escape, the cursor
// block, F1-F12, the keypad with Num Lock off); nullopt for keys the text input delivers or the
// PC does not know.
std::optional<std::string> KeyForKeycode(SDL_Keycode keycode, bool numLock);

// The BIOS keys of one text-input event (UTF-8): every character 32-126, others dropped.
std::vector<std::string> KeysForText(std::string_view utf8);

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
