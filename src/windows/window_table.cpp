#include "windows/window_table.h"

#include "shell/shell.h"

namespace velm {

void HandleWindowEvent(Shell& shell, std::string_view event, int16_t kind, int16_t& x, int16_t& y,
                       int16_t width, int16_t height, std::string_view title) {
  // Windows arrive with their own issue; until then no event has an effect.
  (void)shell, (void)event, (void)kind, (void)x, (void)y, (void)width, (void)height, (void)title;
}

void CloseActiveWindow(Shell& shell) {
  int16_t x = 0;
  int16_t y = 0;
  HandleWindowEvent(shell, "close", 0, x, y, 0, 0, "");
}

void DrawWindowFrame(Shell& shell, int16_t index, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                     int16_t colour, std::string_view title, int16_t kind) {
  (void)shell, (void)index, (void)x1, (void)y1, (void)x2, (void)y2, (void)colour, (void)title,
      (void)kind;
}

void SelectTopWindowSearch(Shell& shell) {
  for (int n = shell.WindowCount; n >= 1; --n) {
    if (n < kWindowEntries && shell.windows[n].scriptSlot != 0) {
      shell.ActiveWindow = static_cast<int16_t>(n);
      return;
    }
  }
}

void SelectTopWindow(Shell& shell) {
  SelectTopWindowSearch(shell);
  const int active = shell.ActiveWindow;
  shell.CurrentSlot = (active >= 0 && active < kWindowEntries) ? shell.windows[active].scriptSlot
                                                                : int16_t{0};
}

}  // namespace velm
