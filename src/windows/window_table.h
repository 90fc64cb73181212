#pragma once
// The window table's operations: window events, frames, and choosing the top window.

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/font_text.h"

namespace velm {

struct Shell;
struct WindowSlot;

// The window events "open" and "close". x and y are adjusted in place.
void HandleWindowEvent(Shell& shell, std::string_view event, int16_t kind, int16_t& x, int16_t& y,
                       int16_t width, int16_t height, std::string_view title);
// Where a window asked for at (x, y), after the cascade, stands: moved left and up so that it ends
// on the screen, never before 0.
struct WindowPlace {
  int16_t x = 0;
  int16_t y = 0;
};
WindowPlace PlacedWindow(int x, int y, int16_t width, int16_t height);

// Where a window's text is written and what "cls" clears in a text or grey window: the area
// inside the frame below the title bar, (x + 4, y + 24) to (x + width - 4, y + height - 4).
TextClip WindowTextArea(const WindowSlot& w);
// The window's whole rectangle, frame included.
TextClip WindowRectangle(const WindowSlot& w);

// Convenience for the callers that raise "close" with zeros and "".
void CloseActiveWindow(Shell& shell);

void DrawWindowFrame(Shell& shell, int16_t index, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                     int16_t colour, std::string_view title, int16_t kind);

// The slot of the script that owns window n: the load that opened it, while it is still
// loaded. 0 for the desktop, a window whose script has ended (a window of nobody) and an index
// outside the table.
int16_t WindowOwner(const Shell& shell, int n);
// The topmost window that the running load of `slot` owns; 0 when it has none.
int TopWindowOf(const Shell& shell, int slot);

// For n from WindowCount down to 1, the first window with a script becomes ActiveWindow.
void SelectTopWindowSearch(Shell& shell);
// The search, then CurrentSlot = the owner of ActiveWindow (0 for a window of nobody).
void SelectTopWindow(Shell& shell);

}  // namespace velm
