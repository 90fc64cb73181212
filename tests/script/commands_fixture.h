#pragma once
// A shell in the 640 x 480 mode with the desktop entry set up as start-up leaves it, windows put
// straight into the table, and scripts run statement by statement in slot 1.

#include <string>
#include <vector>

#include "script/script_fixture.h"

namespace velm::testing {

class CommandsFixture : public ScriptFixture {
 protected:
  CommandsFixture() {
    pc_.SetScreenMode(12);
    shell_.windows[0].width = 639;
    shell_.windows[0].height = 479;
  }

  // Window n of `kind` at (x, y), w x h, owned by slot 1 and active; a text window gets its
  // text cursor at (2, 25) as the frame drawing leaves it.
  WindowSlot& SetWindow(int n, int16_t kind, int16_t x, int16_t y, int16_t w = 320,
                        int16_t h = 200) {
    WindowSlot& window = shell_.windows[static_cast<size_t>(n)];
    window.kind = kind;
    window.x = x;
    window.y = y;
    window.width = w;
    window.height = h;
    window.scriptSlot = 1;
    if (kind == 0) {
      window.textX = 2;
      window.textY = 25;
    }
    if (shell_.WindowCount < n) shell_.WindowCount = static_cast<int16_t>(n);
    shell_.ActiveWindow = static_cast<int16_t>(n);
    return window;
  }

  // Loads the lines into slot 1 and runs one statement per line.
  void Run(const std::vector<std::string>& lines) {
    const int16_t active = shell_.ActiveWindow;
    Fill(1, lines);
    shell_.ActiveWindow = active;
    Steps(static_cast<int>(lines.size()));
  }

  int Pixel(int x, int y) const { return pc_.vga.ReadPixel(x, y); }

  // How many pixels of the rectangle (inclusive) have colour c.
  int Count(int x1, int y1, int x2, int y2, int c) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) n += Pixel(x, y) == c ? 1 : 0;
    }
    return n;
  }
  int Area(int x1, int y1, int x2, int y2) const { return (x2 - x1 + 1) * (y2 - y1 + 1); }
};

}  // namespace velm::testing
