// Text in the 8x8 ROM font at any pixel position.
#include "desktop/font_text.h"

#include <gtest/gtest.h>

#include "shell/mouse_access.h"
#include "window_fixture.h"

namespace velm::testing {
namespace {

class FontText : public WindowFixture {
 protected:
  FontText() { pc_.vga.ClearScreen(); }
  // Bounding box of the pixels of colour c: {left, top, right, bottom}; all -1 when none.
  std::array<int, 4> Box(int c) const {
    std::array<int, 4> box{-1, -1, -1, -1};
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (pc_.vga.ReadPixel(x, y) != c) continue;
        if (box[0] < 0 || x < box[0]) box[0] = x;
        if (box[1] < 0) box[1] = y;
        box[2] = std::max(box[2], x);
        box[3] = y;
      }
    }
    return box;
  }
};

TEST_F(FontText, PlacementOnTheScreenAndInAWindow) {
  struct Case {
    int x, y, window, left, top;
  };
  const Case cases[] = {
      {100, 50, 0, 107, 50}, {100, 50, 2, 307, 150}, {100, 50, 7, 107, 50}, {100, 50, -1, 107, 50}};
  shell_.windows[2].x = 200;
  shell_.windows[2].y = 100;
  for (const Case& c : cases) {
    pc_.vga.ClearScreen();
    DrawFontText(shell_, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), "M", 5,
                 static_cast<int16_t>(c.window));
    const std::array<int, 4> box = Box(5);
    EXPECT_GE(box[0], c.left) << c.window;
    EXPECT_LE(box[2], c.left + 7) << c.window;
    EXPECT_GE(box[1], c.top) << c.window;
    EXPECT_LE(box[3], c.top + 7) << c.window;
    // Every set bit of the glyph is a pixel, every clear bit is not.
    for (int j = 0; j < 8; ++j) {
      for (int b = 7; b >= 0; --b) {
        const int want = ((Vga::RomFontGlyph('M', j) >> b) & 1) ? 5 : 0;
        EXPECT_EQ(pc_.vga.ReadPixel(c.left + 7 - b, c.top + j), want) << j << "," << b;
      }
    }
  }
}

TEST_F(FontText, CharactersFollowEightPixelsApartAndBlanksSetNothing) {
  pc_.vga.FillBox(0, 0, 639, 479, 3);
  DrawFontText(shell_, 0, 0, "A A", 1, 0);
  for (int j = 0; j < 8; ++j) {
    for (int b = 0; b < 8; ++b) {
      const int bit = (Vga::RomFontGlyph('A', j) >> (7 - b)) & 1;
      EXPECT_EQ(pc_.vga.ReadPixel(7 + b, j), bit ? 1 : 3);
      EXPECT_EQ(pc_.vga.ReadPixel(15 + b, j), 3) << "the blank shows the background";
      EXPECT_EQ(pc_.vga.ReadPixel(23 + b, j), bit ? 1 : 3);
    }
  }
}

TEST_F(FontText, EmptyTextStillHidesAndShowsThePointer) {
  pc_.mouse.MoveTo(10, 10);
  MouseShow(shell_);
  const std::vector<uint8_t> screen = Screen();
  DrawFontText(shell_, 3, 3, "", 15, 0);
  EXPECT_EQ(Screen(), screen);
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), 0);
  // Drawn under the pointer, the text is not painted over by the pointer's saved block later.
  DrawFontText(shell_, 0, 6, "#", 12, 0);
  MouseHide(shell_);
  EXPECT_EQ(pc_.vga.ReadPixel(7 + 2, 6), (Vga::RomFontGlyph('#', 0) & 0x20) ? 12 : 0);
}

}  // namespace
}  // namespace velm::testing
