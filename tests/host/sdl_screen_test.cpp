// What the window shows: the emulated screen scaled into it with black borders, 320x200 at 4:3,
// and only the changed rows uploaded without losing the others. On SDL's off-screen driver.
#ifdef VELM_HAVE_SDL

#include "host/sdl/sdl_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sdl/renderer_choice.h"
#include "platform/display/vga.h"

namespace velm {
namespace {

// Comparing frames and recognising renderers by name are tested on plain values, without SDL. The
// window tests draw on an emulated card and get the picture twice: rendered straight from the card
// as the reference, and captured from the window. ExpectShows then checks the capture pixel by
// pixel against the reference and the rectangle the frame should fill. The card must not be drawn
// on between the two, or they would show different pictures.
RgbFrame Frame(int width, int height, uint32_t colour) {
  RgbFrame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
  return frame;
}

TEST(ChangedRows, FindsTheBandOfDifferences) {
  const RgbFrame before = Frame(8, 6, 1);
  RgbFrame after = before;
  EXPECT_TRUE(ChangedRows(before, after).Empty());
  // Pixels lie row by row, so the index is row * width + column; the last and first columns are
  // tried to catch a comparison that misses an edge.
  after.pixels[2 * 8 + 7] = 2;  // row 2, last column
  RowBand band = ChangedRows(before, after);
  EXPECT_EQ(band.first, 2);
  EXPECT_EQ(band.last, 2);
  // The band is one unbroken range from the first changed row to the last, so row 3 belongs to it
  // though nothing changed there.
  after.pixels[4 * 8] = 2;  // row 4, first column
  band = ChangedRows(before, after);
  EXPECT_EQ(band.first, 2);
  EXPECT_EQ(band.last, 4);
  after.pixels[0] = 3;
  after.pixels[5 * 8 + 3] = 3;
  band = ChangedRows(before, after);
  EXPECT_EQ(band.first, 0);
  EXPECT_EQ(band.last, 5);
}

// Frames of different sizes are not compared pixel by pixel: the band covers the new frame, 4 rows
// giving 0 to 3. The same holds when there was no frame before, even if the new one is all zeros.
TEST(ChangedRows, ANewSizeChangesEveryRow) {
  const RowBand band = ChangedRows(Frame(8, 6, 1), Frame(8, 4, 1));
  EXPECT_EQ(band.first, 0);
  EXPECT_EQ(band.last, 3);
  EXPECT_EQ(ChangedRows(RgbFrame{}, Frame(4, 3, 0)).last, 2);
}

// The name is searched for telling words, whatever their case. "LLVM" alone is not enough, since a
// hardware driver may name it too, and an empty name does not count as software.
TEST(RendererChoice, SoftwareRasterizersAreKnownByTheirGlRenderer) {
  struct Case {
    const char* renderer;
    bool software;
  };
  for (const Case& c :
       {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
        Case{"Mesa X11 swrast", true}, Case{"Software Rasterizer", true}, Case{"LLVMPIPE", true},
        Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        Case{"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        Case{"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", false}, Case{"", false}}) {
    EXPECT_EQ(IsSoftwareRasterizer(c.renderer), c.software) << c.renderer;
  }
}

class SdlScreenTest : public ::testing::Test {
 protected:
  // SDL reads the hints when it picks its drivers, so they are set before SDL_Init and before a
  // test makes its screen.
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Neither the renderer nor the window's framebuffer loads a GL driver.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  // The screens are local to the tests, so they are gone before SDL shuts down.
  void TearDown() override { SDL_Quit(); }

  // Blocks of 7 by 3 pixels, each one colour on from its left and upper neighbour, so a picture
  // that is shifted or wrongly scaled differs at the block edges.
  static void Paint(Vga& vga) {
    for (int y = 0; y < vga.Height(); ++y) {
      for (int x = 0; x < vga.Width(); ++x) vga.DrawPixel(x, y, (x / 7 + y / 3) % 16);
    }
  }
  // Masks off the top byte, so that a capture and a rendered frame compare by colour alone.
  static uint32_t At(const RgbFrame& frame, int x, int y) {
    return frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) +
                        static_cast<size_t>(x)] &
           0xFFFFFFu;
  }
  // Every window pixel inside `rect` shows the frame pixel under it (nearest neighbour, either
  // rounding of a boundary), every pixel outside it is black.
  static void ExpectShows(const RgbFrame& shown, const RgbFrame& frame, const ScreenRect& rect) {
    // Counts the wrong pixels and checks once at the end, instead of reporting each of several
    // hundred thousand.
    int wrong = 0;
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        const uint32_t got = At(shown, x, y);
        const bool inside =
            x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
        if (!inside) {
          wrong += got != 0 ? 1 : 0;
          continue;
        }
        // The frame pixel under the window pixel's upper left corner; the second pair below takes
        // its centre. For a 200-row frame over 480 rows, window row 2 gives 2 * 200 / 480 = 0 by
        // the corner and 5 * 200 / 960 = 1 by the centre, and either will do.
        const int fx = (x - rect.x) * frame.width / rect.width;
        const int fy = (y - rect.y) * frame.height / rect.height;
        const int fx2 =
            std::min(frame.width - 1, ((x - rect.x) * 2 + 1) * frame.width / (2 * rect.width));
        const int fy2 =
            std::min(frame.height - 1, ((y - rect.y) * 2 + 1) * frame.height / (2 * rect.height));
        // Columns and rows may round differently, so all four combinations are accepted.
        if (got != At(frame, fx, fy) && got != At(frame, fx2, fy2) && got != At(frame, fx, fy2) &&
            got != At(frame, fx2, fy)) {
          ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(SdlScreenTest, Mode12FillsAWindowAtScale1) {
  SdlScreen screen(1, false);
  ASSERT_TRUE(screen.Ok()) << screen.Error();
  Vga vga;
  vga.SetScreenMode(12);
  Paint(vga);
  RgbFrame frame;
  vga.Render(frame);
  RgbFrame shown;
  ASSERT_TRUE(screen.Capture(vga, shown));
  ASSERT_EQ(shown.width, 640);
  ASSERT_EQ(shown.height, 480);
  ExpectShows(shown, frame, {0, 0, 640, 480});
}

TEST_F(SdlScreenTest, OnlyChangedRowsAreUploadedAndTheRestStays) {
  SdlScreen screen(1, false);
  ASSERT_TRUE(screen.Ok()) << screen.Error();
  Vga vga;
  vga.SetScreenMode(12);
  Paint(vga);
  // Puts the whole picture in the window first. The changes below touch rows 200 to 210 and row
  // 470, so the rows above them can only be right in the capture if they were kept from here.
  screen.Present(vga);
  vga.FillBox(100, 200, 140, 210, 14);
  vga.DrawPixel(5, 470, 1);
  RgbFrame frame;
  vga.Render(frame);
  RgbFrame shown;
  ASSERT_TRUE(screen.Capture(vga, shown));
  ExpectShows(shown, frame, {0, 0, 640, 480});
  // Capturing also brings the window up to date, so nothing is left to present.
  EXPECT_FALSE(screen.Stale(vga));
}

TEST_F(SdlScreenTest, TextModeIsLetterboxed) {
  SdlScreen screen(1, false);
  ASSERT_TRUE(screen.Ok()) << screen.Error();
  Vga vga;
  vga.SetScreenMode(0);
  vga.PrintText("velm", true);
  RgbFrame frame;
  vga.Render(frame);
  ASSERT_EQ(frame.height, 400);
  RgbFrame shown;
  ASSERT_TRUE(screen.Capture(vga, shown));
  // 480 - 400 = 80 rows are left over, 40 above the text and 40 below.
  ExpectShows(shown, frame, {0, 40, 640, 400});
}

// Each frame row covers 480 / 200 = 2.4 window rows, so this is where the rounding allowed by
// ExpectShows matters.
TEST_F(SdlScreenTest, Mode13FillsThe4To3Screen) {
  SdlScreen screen(1, false);
  ASSERT_TRUE(screen.Ok()) << screen.Error();
  Vga vga;
  vga.SetScreenMode(13);
  Paint(vga);
  RgbFrame frame;
  vga.Render(frame);
  RgbFrame shown;
  ASSERT_TRUE(screen.Capture(vga, shown));
  ExpectShows(shown, frame, {0, 0, 640, 480});
}

TEST_F(SdlScreenTest, Scale2DoublesEveryPixel) {
  SdlScreen screen(2, false);
  ASSERT_TRUE(screen.Ok()) << screen.Error();
  Vga vga;
  vga.SetScreenMode(12);
  Paint(vga);
  RgbFrame frame;
  vga.Render(frame);
  RgbFrame shown;
  ASSERT_TRUE(screen.Capture(vga, shown));
  ASSERT_EQ(shown.width, 1280);
  ASSERT_EQ(shown.height, 960);
  ExpectShows(shown, frame, {0, 0, 1280, 960});
  // The point (247, 90) is the second of the two window columns that show column 123.
  const PixelPoint p = screen.PixelAt(vga, 2 * 123 + 1, 2 * 45);
  EXPECT_EQ(p.x, 123);
  EXPECT_EQ(p.y, 45);
}

TEST_F(SdlScreenTest, FullScreenIsCentredWithBlackBorders) {
  SdlScreen screen(1, true);
  ASSERT_TRUE(screen.Ok()) << screen.Error();
  Vga vga;
  vga.SetScreenMode(12);
  Paint(vga);
  RgbFrame frame;
  vga.Render(frame);
  RgbFrame shown;
  ASSERT_TRUE(screen.Capture(vga, shown));
  // The size of the desktop is not fixed here, so the rectangle is worked out from the captured
  // size.
  const ScreenRect rect = FrameRect({shown.width, shown.height}, {640, 480});
  // On a desktop of just 640x480 there would be no border to check.
  ASSERT_TRUE(shown.width > 640 || shown.height > 480) << "the desktop is no larger than 640x480";
  ExpectShows(shown, frame, rect);
  // The left edge of column 200 in the window: with a rectangle 1280 wide, 200 * 1280 / 640 = 400
  // columns into it.
  const PixelPoint p = screen.PixelAt(vga, rect.x + 200 * rect.width / 640, rect.y);
  EXPECT_EQ(p.x, 200);
  EXPECT_EQ(p.y, 0);
}

}  // namespace
}  // namespace velm

#endif  // VELM_HAVE_SDL
