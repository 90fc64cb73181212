// The "open" window event and the window frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/mouse_access.h"
#include "window_fixture.h"
#include "windows/screen_save.h"

namespace velm::testing {
namespace {

using WindowOpen = WindowFixture;

TEST_F(WindowOpen, WindowsCascadeFiftyPixelsApart) {
  // The offset is 50 pixels for each window already open, added to the place asked for: 100 + 0,
  // 100 + 50, 100 + 100.
  const std::pair<int, int> expected[] = {{100, 100}, {150, 150}, {200, 200}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Open(100, 100, 0, "w", i + 1), expected[i]) << i;
    const WindowSlot& w = shell_.windows[static_cast<size_t>(i + 1)];
    EXPECT_EQ(w.x, expected[i].first);
    EXPECT_EQ(w.y, expected[i].second);
    EXPECT_EQ(w.width, 320);
    EXPECT_EQ(w.height, 200);
    EXPECT_EQ(w.scriptSlot, i + 1);
    EXPECT_EQ(shell_.WindowCount, i + 1);
    EXPECT_EQ(shell_.ActiveWindow, i + 1);
  }
  EXPECT_EQ(shell_.CurrentSlot, 3) << "the script that asked goes on";
}

TEST_F(WindowOpen, PlacementAtTheEdges) {
  struct Case {
    int x, y, wantX, wantY;
  };
  // A window spans 321 x 201 pixels with both edges counted, so the furthest place is 639 - 320 =
  // 319 and 479 - 200 = 279. The last case uses the ends of the int16_t range, which must be
  // limited without wrapping round.
  const Case cases[] = {
      {500, 400, 319, 279},  // right and bottom limit
      {319, 279, 319, 279},    {0, 0, 0, 0},
      {-50, -7, 0, 0},  // negative: the window still lies on the screen
      {-32768, 32767, 0, 279},
  };
  for (const Case& c : cases) {
    // Frees entry 1 and clears the count by hand, so that the next case opens in the same entry
    // with no cascade offset. Otherwise the second case would already be moved by 50.
    shell_.windows[1].scriptSlot = 0;
    shell_.WindowCount = 0;
    EXPECT_EQ(Open(c.x, c.y), std::make_pair(c.wantX, c.wantY)) << c.x << "," << c.y;
    EXPECT_EQ(shell_.windows[1].x, c.wantX);
    EXPECT_EQ(shell_.windows[1].y, c.wantY);
  }
}

TEST_F(WindowOpen, CascadeIsLimitedByTheScreenToo) {
  // The count sets the cascade offset and the script slots mark the entries as taken, so both are
  // needed to pass for four open windows.
  shell_.WindowCount = 4;
  for (int n = 1; n <= 4; ++n) shell_.windows[static_cast<size_t>(n)].scriptSlot = 1;
  EXPECT_EQ(Open(200, 200), std::make_pair(319, 279)) << "200 + 4 * 50 is past the limit";
  EXPECT_EQ(shell_.ActiveWindow, 5);
}

TEST_F(WindowOpen, FrameOfATextWindow) {
  shell_.scripts[1].inputActive = 1;
  Open(100, 50, 0, "Hi");
  const Vga& v = pc_.vga;
  // The far corner belongs to the window: 100 + 320 = 420 and 50 + 200 = 250.
  const int x = 100, y = 50, x2 = 420, y2 = 250;
  EXPECT_EQ(v.ReadPixel(x, y), kGrey) << "face";
  EXPECT_EQ(v.ReadPixel(x2, y2), kGrey);
  EXPECT_EQ(v.ReadPixel(x2 - 1, y2 - 1), 8) << "inner border in colour + 1";
  EXPECT_EQ(v.ReadPixel(x + 1, y2 - 1), kWhite) << "white left edge";
  EXPECT_EQ(v.ReadPixel(x2 - 1, y + 1), kWhite) << "white top edge";
  // The first and last row of the bar, read at a column well to the right of the short title.
  for (int ty : {y + 5, y + 22}) EXPECT_EQ(v.ReadPixel(x + 200, ty), kYellow) << ty;
  EXPECT_EQ(v.ReadPixel(x + 4, y + 4), 0) << "black outline";
  EXPECT_EQ(v.ReadPixel(x2 - 3, y + 10), kWhite) << "sunken: right side white";
  EXPECT_EQ(v.ReadPixel(x + 100, y + 23), kWhite) << "sunken: bottom side white";
  // The client area, black from (x+4, y+24) to (x+w-4, y+h-4); the face around it.
  EXPECT_EQ(v.ReadPixel(x + 4, y + 24), 0);
  EXPECT_EQ(v.ReadPixel(x2 - 4, y2 - 4), 0);
  EXPECT_EQ(v.ReadPixel(x + 3, y + 24), kGrey);
  EXPECT_EQ(v.ReadPixel(x2 - 4, y2 - 3), kGrey);
  // The title bar with the grey shadow two pixels down and right, then the black title.
  std::vector<int> bar(80 * 20, kYellow);
  // Builds the expected title from the ROM font, where bit 7 is the leftmost pixel of a glyph row.
  // Character i starts at left + 8 * i - 1, so with left = 1 the first one starts at column 8 of
  // the bar and the second at column 16.
  const auto text = [&bar](int left, int top, const std::string& t, int colour) {
    for (size_t i = 1; i <= t.size(); ++i) {
      for (int j = 0; j < 8; ++j) {
        for (int b = 7; b >= 0; --b) {
          if ((Vga::RomFontGlyph(static_cast<unsigned char>(t[i - 1]), j) >> b) & 1) {
            bar[static_cast<size_t>((top + j) * 80 + left + 8 * static_cast<int>(i) - 1 + 7 - b)] =
                colour;
          }
        }
      }
    }
  };
  // The shadow goes first, so that the black title wins where the two overlap.
  text(3, 6, "Hi", kGrey);  // (x + 8, y + 11) relative to (x + 5, y + 5)
  text(1, 4, "Hi", 0);      // (x + 6, y + 9)
  // Only 18 of the 20 rows are compared: the bar runs from y + 5 to y + 22, and the row below is
  // the white bottom side.
  EXPECT_EQ(ScreenPixels(x + 5, y + 5, 80, 18),
            std::vector<int>(bar.begin(), bar.begin() + 80 * 18));
  // With blank glyphs the comparison above would hold for a bar without any title, so black pixels
  // must be present.
  EXPECT_NE(std::count(bar.begin(), bar.end(), 0), 0) << "the title sets pixels";
  // The text cursor counts from the window's corner, not the screen's: it is 2 and 25 though the
  // window is at (100, 50).
  EXPECT_EQ(shell_.windows[1].textX, 2);
  EXPECT_EQ(shell_.windows[1].textY, 25);
  EXPECT_EQ(shell_.windows[1].title, "Hi");
  EXPECT_EQ(shell_.scripts[1].inputActive, 0) << "the owner's input prompt is cleared";
  EXPECT_EQ(v.ReadPixel(x - 1, y), DesktopColour(x - 1, y)) << "nothing drawn outside";
  EXPECT_EQ(v.ReadPixel(x2 + 1, y2 + 1), DesktopColour(x2 + 1, y2 + 1));
  ExpectBuffersIdle();
}

TEST_F(WindowOpen, KindsOneAndTwo) {
  // Values that kind 0 would replace with 2 and 25, so keeping them can be told from setting them.
  shell_.windows[1].textX = 40;
  shell_.windows[1].textY = 60;
  Open(10, 10, 1, "grey");
  EXPECT_EQ(shell_.windows[1].textX, 40) << "kind 1 keeps the text cursor";
  EXPECT_EQ(shell_.windows[1].textY, 60);
  EXPECT_EQ(pc_.vga.ReadPixel(10 + 100, 10 + 100), kGrey) << "the grey face is the client area";
  EXPECT_EQ(shell_.windows[1].kind, 1);

  Open(10, 10, 5, "other", 3);
  EXPECT_EQ(pc_.vga.ReadPixel(60 + 100, 60 + 100), kGrey) << "any other kind draws like 1";
  EXPECT_EQ(pc_.vga.ReadPixel(60 + 100, 60 + 10), kYellow);
  // Frees entry 2, so the next window takes the same entry and the same place, (60, 60).
  CloseActiveWindow(shell_);

  Open(10, 10, 2, "graphics", 2);
  const WindowSlot& w = shell_.windows[2];
  EXPECT_EQ(w.title, "graphics") << "recorded though not shown";
  EXPECT_EQ(w.kind, 2);
  EXPECT_EQ(std::make_pair(int{w.x}, int{w.y}), std::make_pair(60, 60));
  // Kind 2 has no face, border or title bar, so all 321 x 201 pixels are black, up to 60 + 320 and
  // 60 + 200.
  for (int y = 60; y <= 260; ++y) {
    for (int x = 60; x <= 380; ++x) ASSERT_EQ(pc_.vga.ReadPixel(x, y), 0) << x << "," << y;
  }
}

TEST_F(WindowOpen, ImageFilesHoldTheDesktopUnderAndTheWindow) {
  Open(30, 40);
  // The first file must be taken before the frame is drawn and the second after it. In the other
  // order, closing would paint the window back instead of the desktop.
  EXPECT_EQ(FilePixels("back 1", 321, 201), DesktopPixels(30, 40, 321, 201));
  EXPECT_EQ(FilePixels("front 1", 321, 201), ScreenPixels(30, 40, 321, 201));
  // The 7-byte header, then 4 + 201 rows of 4 planes of 41 bytes.
  const std::vector<uint8_t> bytes = FileBytes("front 1");
  ASSERT_GE(bytes.size(), 7u);
  EXPECT_EQ(bytes[0], 0xFD);
  EXPECT_EQ(bytes[5] | bytes[6] << 8, 4 + 201 * 4 * 41);
}

TEST_F(WindowOpen, ThePointerNeverLandsInTheImageFiles) {
  pc_.mouse.MoveTo(100, 100);
  MouseShow(shell_);  // drawn into video memory over where the window comes
  ASSERT_TRUE(pc_.mouse.Visible());
  ASSERT_NE(ScreenPixels(100, 100, 8, 8), DesktopPixels(100, 100, 8, 8)) << "pointer drawn";
  // The window covers the pointer at (100, 100), so the event has to hide it before it reads
  // either image. A pointer caught in the first file would be stamped on the desktop at closing.
  Open(50, 50);
  EXPECT_EQ(FilePixels("back 1", 321, 201), DesktopPixels(50, 50, 321, 201));
  // The event has shown the pointer again over the window; it must go before the screen can match
  // the file. The counter goes from 0 to -1.
  MouseHide(shell_);
  EXPECT_EQ(FilePixels("front 1", 321, 201), ScreenPixels(50, 50, 321, 201));
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), -1) << "shown again by the event";
}

TEST_F(WindowOpen, ASixthWindowIsRefusedAndThePointerShownAgain) {
  for (int i = 1; i <= 5; ++i) Open(0, 0, 0, "w", i);
  const std::vector<uint8_t> screen = Screen();
  const std::vector<uint8_t> front5 = FileBytes("front 5");
  const int counter = pc_.mouse.VisibilityCounter();
  // A refused open leaves the caller's coordinates alone. With the cascade applied they would have
  // become 7 + 250 and 9 + 250.
  const std::pair<int, int> at = Open(7, 9, 0, "sixth", 1);
  EXPECT_EQ(at, std::make_pair(7, 9)) << "not moved";
  EXPECT_EQ(shell_.WindowCount, 5);
  EXPECT_EQ(shell_.ActiveWindow, 5);
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), counter);
  EXPECT_EQ(Screen(), screen);
  EXPECT_EQ(FileBytes("front 5"), front5);
  ExpectBuffersIdle();
}

TEST_F(WindowOpen, NoFreeEntryCountsNothing) {
  // A count below the entries in use (entry 2 is taken while the count says 1).
  shell_.windows[1].scriptSlot = 1;
  shell_.windows[2].scriptSlot = 1;
  shell_.WindowCount = 1;
  // Entry 3 is not in use, yet nothing is opened or made active: the event relies on the count
  // agreeing with the entries. The pointer must be shown again on this way out too.
  Open(0, 0);
  EXPECT_EQ(shell_.WindowCount, 1);
  EXPECT_EQ(shell_.ActiveWindow, 0);
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), -1);
}

TEST_F(WindowOpen, ReopeningEntryTwoOverwritesItsFiles) {
  Open(0, 0, 0, "one", 1);
  Open(0, 0, 0, "two", 2);
  CloseActiveWindow(shell_);
  ASSERT_EQ(shell_.WindowCount, 1);
  // The box lies outside window one, which ends at (320, 200), but reaches into the place of the
  // next window, (50, 50) to (370, 250).
  pc_.vga.FillBox(330, 210, 639, 479, 3);  // the desktop changes where the next window comes
  Open(0, 0, 1, "again", 3);
  EXPECT_EQ(shell_.ActiveWindow, 2);
  EXPECT_EQ(shell_.windows[2].title, "again");
  EXPECT_EQ(shell_.windows[2].scriptSlot, 3);
  const std::vector<int> back = FilePixels("back 2", 321, 201);
  // Row 190 and column 300 of the image are screen pixel (350, 240), inside the box just painted.
  // A file left over from window two would hold the old pattern here.
  EXPECT_EQ(back[static_cast<size_t>(190 * 321 + 300)], 3) << "the new desktop is in the file";
  EXPECT_EQ(FilePixels("front 2", 321, 201), ScreenPixels(50, 50, 321, 201));
}

TEST_F(WindowOpen, OpenWhileFullScreenReturnsToTheDesktopFirst) {
  Open(100, 100, 0, "big", 1);
  ToggleFullScreenView(shell_);
  ASSERT_EQ(pc_.vga.Mode(), 13);
  // The new window must be drawn and saved in mode 12, and window one must be back at (100, 100)
  // by then. The pointer counter, -2 during the view, has to come back to -1 as well.
  Open(0, 0, 0, "new", 2);
  EXPECT_EQ(pc_.vga.Mode(), 12);
  EXPECT_EQ(shell_.FullScreenView, 0);
  EXPECT_EQ(shell_.windows[1].x, 100);
  EXPECT_EQ(shell_.ActiveWindow, 2);
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), -1);
}

// Titles up to and past what the bar holds (38 characters fit, the last one up to x + 316), on a
// window at (100, 100) and on one pushed against the right edge of the screen.
TEST_F(WindowOpen, ATitleStaysInsideItsBarAndClosingRestoresTheDesktopExactly) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::vector<uint8_t> desktop = Screen();
  // At 319 the window's right edge is column 639, the last one on the screen, so a title running
  // over has no room beside the window.
  for (const int x : {100, 319}) {
    // Lengths on both sides of the limit of 38, then one far past it.
    for (const size_t length : {size_t{37}, size_t{38}, size_t{39}, size_t{42}, size_t{62}}) {
      SCOPED_TRACE("x " + std::to_string(x) + ", " + std::to_string(length) + " characters");
      const std::string title = letters.substr(0, length);
      Open(x, 100, 0, title);
      const std::vector<uint8_t> shown = Screen();
      EXPECT_EQ(shell_.windows[1].title, title) << "the title is kept whole";
      // Counted first and checked once, so that a failure gives the number of stray pixels rather
      // than a message for each.
      int outside = 0;
      for (int py = 0; py < 480; ++py) {
        for (int px = 0; px < 640; ++px) {
          const bool inWindow = px >= x && px <= x + 320 && py >= 100 && py <= 300;
          const size_t i = static_cast<size_t>(py * 640 + px);
          if (!inWindow && shown[i] != desktop[i]) ++outside;
        }
      }
      EXPECT_EQ(outside, 0) << "pixels set outside the window";
      // The white right side of the bar and the frame beyond it are those of an untitled window.
      for (int py = 104; py <= 123; ++py) {
        // The column right after x + 316, where the 38th character may end, so a title one
        // character too long would show here.
        EXPECT_EQ(pc_.vga.ReadPixel(x + 317, py), kWhite) << "row " << py;
      }
      // Closing on each pass also empties the table, so the next title opens in entry 1 without a
      // cascade offset.
      CloseActiveWindow(shell_);
      EXPECT_EQ(Screen(), desktop) << "closing leaves the desktop as it was";
    }
  }
}

// What a long title shows is its first 38 characters: the rest would lie past the bar.
TEST_F(WindowOpen, ALongTitleShowsAsItsFirstThirtyEightCharacters) {
  const std::string title = "a title of forty-two characters, too long";
  // The exclamation mark added below makes it 42 characters; the first 38 end in "too l".
  ASSERT_EQ(title.size(), 41u);
  Open(100, 100, 0, title + "!");
  const std::vector<uint8_t> longTitle = Screen();
  // Without this the second window would cascade to (150, 150) and the two screens could not be
  // compared.
  CloseActiveWindow(shell_);
  Open(100, 100, 0, title.substr(0, 38));
  EXPECT_EQ(Screen(), longTitle);
}

}  // namespace
}  // namespace velm::testing
