// Image buffers: sizes, the exact planar and byte layouts, round trips, clipping and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "platform/display/vga.h"

namespace velm {
namespace {

// Overwrites each pixel with a repeatable pattern for the given seed. Values up to 255 are drawn
// in both modes; mode 12 keeps only their low four bits.
void Noise(Vga& vga, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> colour(0, 255);
  for (int y = 0; y < vga.Height(); ++y) {
    for (int x = 0; x < vga.Width(); ++x) vga.DrawPixel(x, y, colour(random));
  }
}

class ImageBufferTest : public ::testing::Test {
 protected:
  ImageBufferTest() { vga.SetScreenMode(12); }
  Vga vga;
};

TEST_F(ImageBufferTest, SizesFollowTheLayoutOfEachMode) {
  struct Case {
    int mode, w, h;
    size_t bytes;
  };
  // The size is a 4-byte header plus the rows. Mode 12 stores four planes per row, each rounded up
  // to whole bytes, so 321 pixels take 41 bytes per plane and 9 pixels take 2. Mode 13 uses one
  // byte per pixel. A width of 0 leaves just the header.
  for (const Case& c : std::vector<Case>{{12, 321, 201, 4 + 41 * 4 * 201},
                                         {12, 320, 200, 4 + 40 * 4 * 200},
                                         {12, 1, 1, 8},
                                         {12, 9, 2, 4 + 2 * 4 * 2},
                                         {12, 0, 5, 4},
                                         {13, 321, 201, 4 + 321 * 201},
                                         {13, 3, 1, 7}}) {
    vga.SetScreenMode(c.mode);
    EXPECT_EQ(vga.ImageBytes(c.w, c.h), c.bytes) << c.mode << ": " << c.w << "x" << c.h;
    // An odd byte count rounds up to a whole word: 7 bytes need 4 words.
    EXPECT_EQ(vga.ImageWords(c.w, c.h), (c.bytes + 1) / 2);
  }
}

TEST_F(ImageBufferTest, AWindowRectangleFillsWordsZeroTo16483Exactly) {
  EXPECT_EQ(vga.ImageWords(321, 201), 16484u);
  Noise(vga, 1);
  vga.FillBox(319, 199, 320, 200, 15);  // the last pixel is set, so the last words are used
  // The filler makes a word that was not written stand out from captured data.
  ImageBuffer image(16484, 0xBEEF);
  ASSERT_TRUE(vga.CaptureRect(0, 0, 320, 200, image));
  EXPECT_EQ(image[0], 321);
  EXPECT_EQ(image[1], 201);
  EXPECT_EQ(image.size(), 16484u);
  // Row 200 ends with plane 3's last byte, word 16483's high byte: pixel 320 is in its bit 7.
  EXPECT_EQ(image[16483] >> 8, 0x80);
  ImageBuffer shorter(16483, 0xBEEF);
  EXPECT_FALSE(vga.CaptureRect(0, 0, 320, 200, shorter));
  // A refused capture must leave the buffer as it was, header included.
  EXPECT_EQ(shorter, ImageBuffer(16483, 0xBEEF));
}

TEST_F(ImageBufferTest, PlanarLayoutPutsPlaneZeroFirstAndTheLeftPixelInBit7) {
  const std::vector<int> colours = {1, 2, 4, 8, 15, 0, 0, 0, 3, 0};
  for (size_t x = 0; x < colours.size(); ++x) vga.DrawPixel(static_cast<int>(x), 0, colours[x]);
  ImageBuffer image(vga.ImageWords(10, 1));
  ASSERT_EQ(image.size(), 6u);
  // The corners are passed right to left, so this also checks that their order does not matter.
  ASSERT_TRUE(vga.CaptureRect(9, 0, 0, 0, image));
  // Bytes: plane 0 = 88 80, plane 1 = 48 80, plane 2 = 28 00, plane 3 = 18 00.
  EXPECT_EQ(image, (ImageBuffer{10, 1, 0x8088, 0x8048, 0x0028, 0x0018}));
}

TEST_F(ImageBufferTest, ByteLayoutOfThe256ColourMode) {
  vga.SetScreenMode(13);
  vga.DrawPixel(5, 7, 200);
  vga.DrawPixel(6, 7, 17);
  vga.DrawPixel(7, 7, 3);
  ImageBuffer image(vga.ImageWords(3, 1));
  ASSERT_TRUE(vga.CaptureRect(5, 7, 7, 7, image));
  // In this mode the header holds the width in bits, 3 * 8 = 24, while the height stays in rows.
  // The three pixels leave the high byte of the last word unused and zero.
  EXPECT_EQ(image, (ImageBuffer{24, 1, 17 << 8 | 200, 3}));
  vga.ClearScreen();
  ASSERT_TRUE(vga.PutImage(0, 0, image, PutMode::Replace));
  EXPECT_EQ(vga.ReadPixel(0, 0), 200);
  EXPECT_EQ(vga.ReadPixel(1, 0), 17);
  EXPECT_EQ(vga.ReadPixel(2, 0), 3);
  // The put must turn the 24 back into 3 pixels; this fourth pixel stays untouched.
  EXPECT_EQ(vga.ReadPixel(3, 0), 0);
}

TEST_F(ImageBufferTest, CaptureAndPutRoundTripInBothModes) {
  struct Case {
    int mode, x1, y1, x2, y2, toX, toY;
  };
  for (const Case& c : std::vector<Case>{{12, 0, 0, 320, 200, 0, 0},
                                         {12, 3, 5, 17, 9, 100, 101},
                                         {12, 319, 199, 639, 479, 1, 2},
                                         {13, 0, 0, 319, 199, 0, 0},
                                         {13, 10, 11, 12, 40, 200, 150}}) {
    vga.SetScreenMode(c.mode);
    Noise(vga, static_cast<unsigned>(c.x1 + c.mode));
    // A full copy of the Vga keeps the source pixels readable after the screen is cleared.
    const Vga original = vga;
    const int w = c.x2 - c.x1 + 1;
    const int h = c.y2 - c.y1 + 1;
    ImageBuffer image(vga.ImageWords(w, h));
    ASSERT_TRUE(vga.CaptureRect(c.x2, c.y2, c.x1, c.y1, image));
    vga.ClearScreen();
    ASSERT_TRUE(vga.PutImage(c.toX, c.toY, image, PutMode::Replace));
    for (int y = 0; y < vga.Height(); ++y) {
      for (int x = 0; x < vga.Width(); ++x) {
        // Maps a screen position back to the captured rectangle. The values are used only when the
        // position is inside the image; elsewhere the cleared screen must still read 0.
        const int sx = x - c.toX + c.x1;
        const int sy = y - c.toY + c.y1;
        const bool inside = x >= c.toX && x < c.toX + w && y >= c.toY && y < c.toY + h;
        ASSERT_EQ(vga.ReadPixel(x, y), inside ? original.ReadPixel(sx, sy) : 0)
            << "mode " << c.mode << " at " << x << "," << y;
      }
    }
  }
}

// Wide captures go sixteen pixels at a time: every byte against the layout worked out pixel by
// pixel, for rectangles that start on and off the screen and end in a part group; then put back
// at places that clip, by replacing and by exclusive-or.
TEST_F(ImageBufferTest, WideCapturesAndPutsMatchThePixelByPixelLayout) {
  struct Rect {
    int x1, y1, x2, y2;
  };
  struct Place {
    int x, y;
  };
  Noise(vga, 7);
  const Vga original = vga;
  // Widths 320, 16 and 32 divide into whole groups of sixteen. 321, 196, 54 and 61 leave 1, 4, 6
  // and 13 pixels over.
  for (const Rect& r : std::vector<Rect>{{0, 0, 319, 3},
                                         {319, 0, 639, 2},
                                         {5, 10, 200, 12},
                                         {-13, 4, 40, 6},
                                         {600, 470, 660, 479},
                                         {1, 1, 16, 1},
                                         {2, 2, 33, 2}}) {
    const int w = r.x2 - r.x1 + 1;
    const int h = r.y2 - r.y1 + 1;
    const size_t planeBytes = static_cast<size_t>((w + 7) / 8);
    ImageBuffer image(vga.ImageWords(w, h));
    ASSERT_TRUE(vga.CaptureRect(r.x1, r.y1, r.x2, r.y2, image));
    // Viewing the words as bytes lets the check follow the layout in memory order.
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
    for (int y = 0; y < h; ++y) {
      for (int plane = 0; plane < 4; ++plane) {
        for (size_t b = 0; b < planeBytes; ++b) {
          int expected = 0;
          for (int bit = 0; bit < 8; ++bit) {
            const int x = static_cast<int>(b) * 8 + bit;
            // Off-screen pixels read as -1, which would set the bit in each plane, so they are
            // raised to 0. Columns past the width are padding up to the next whole byte and must
            // be 0 as well.
            const int colour = x < w ? std::max(original.ReadPixel(r.x1 + x, r.y1 + y), 0) : 0;
            if ((colour >> plane) & 1) expected |= 0x80 >> bit;
          }
          // Skips the header, then whole rows of four planes, then planes. With 7 bytes per plane,
          // row 1, plane 2, byte 3 is at 4 + 28 + 14 + 3 = 49.
          const size_t at = 4 + static_cast<size_t>(y) * 4 * planeBytes +
                            static_cast<size_t>(plane) * planeBytes + b;
          ASSERT_EQ(bytes[at], expected)
              << "rect from " << r.x1 << " row " << y << " plane " << plane << " byte " << b;
        }
      }
    }
    // The places clip at the left, right and bottom edges, and -5 and 7 put the image at columns
    // that are not a multiple of eight.
    for (const Place& p : std::vector<Place>{{0, 0}, {-5, 3}, {7, 100}, {630, 5}, {320, 470}}) {
      for (const PutMode how : {PutMode::Replace, PutMode::Xor}) {
        // The screen is restored before each put, so an exclusive-or works on known pixels and not
        // on the result of the previous one.
        vga = original;
        ASSERT_TRUE(vga.PutImage(p.x, p.y, image, how));
        std::vector<uint8_t> expected = original.Pixels();
        for (int sy = 0; sy < h; ++sy) {
          for (int sx = 0; sx < w; ++sx) {
            const int x = p.x + sx;
            const int y = p.y + sy;
            if (x < 0 || x >= 640 || y < 0 || y >= 480) continue;
            const auto put =
                static_cast<uint8_t>(std::max(original.ReadPixel(r.x1 + sx, r.y1 + sy), 0));
            uint8_t& pixel = expected[static_cast<size_t>(y * 640 + x)];
            // Replace also writes the zeros captured from off the screen, while exclusive-or with
            // zero leaves the pixel as it was.
            pixel = how == PutMode::Replace ? put : static_cast<uint8_t>(pixel ^ put);
          }
        }
        ASSERT_TRUE(vga.Pixels() == expected) << "rect from " << r.x1 << " put at " << p.x << ","
                                              << p.y << (how == PutMode::Xor ? " by xor" : "");
      }
    }
  }
}

TEST_F(ImageBufferTest, OffScreenPixelsCaptureAsZero) {
  for (const int mode : {12, 13}) {
    vga.SetScreenMode(mode);
    // The box covers either screen; in mode 13 the part beyond 320 by 200 is clipped.
    vga.FillBox(0, 0, 639, 479, 5);
    const int w = vga.Width();
    // Corners reaching over the top-left and the bottom-right edges.
    struct Case {
      int x1, y1;
    };
    // Each 4 by 4 rectangle has only a 2 by 2 corner on the screen, so a quarter of the image
    // holds colour 5.
    for (const Case& c : {Case{-2, -2}, Case{w - 2, vga.Height() - 2}}) {
      ImageBuffer image(vga.ImageWords(4, 4));
      ASSERT_TRUE(vga.CaptureRect(c.x1, c.y1, c.x1 + 3, c.y1 + 3, image));
      // A second, blank Vga shows the image well inside its screen, where clipping cannot hide a
      // wrong pixel.
      Vga other;
      other.SetScreenMode(mode);
      ASSERT_TRUE(other.PutImage(10, 10, image, PutMode::Replace));
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
          const bool onScreen = vga.ReadPixel(c.x1 + x, c.y1 + y) >= 0;
          EXPECT_EQ(other.ReadPixel(10 + x, 10 + y), onScreen ? 5 : 0)
              << mode << ": " << c.x1 + x << "," << c.y1 + y;
        }
      }
    }
  }
  vga.SetScreenMode(0);  // no pixels at all
  ImageBuffer image(vga.ImageWords(4, 4));
  ASSERT_TRUE(vga.CaptureRect(0, 0, 3, 3, image));
  ImageBuffer blank(vga.ImageWords(4, 4), 0);
  // Even without pixels the capture succeeds and writes its header, here with the width as a plain
  // pixel count.
  blank[0] = 4;
  blank[1] = 4;
  EXPECT_EQ(image, blank);
}

TEST_F(ImageBufferTest, PutClipsAtEveryEdge) {
  for (const int mode : {12, 13}) {
    vga.SetScreenMode(mode);
    vga.FillBox(0, 0, 19, 19, 9);
    ImageBuffer image(vga.ImageWords(20, 20));
    ASSERT_TRUE(vga.CaptureRect(0, 0, 19, 19, image));
    const int w = vga.Width();
    const int h = vga.Height();
    // At w - 5, h - 3 the 20 by 20 block shows 5 * 3 = 15 pixels, and at -19 a single column. The
    // last two places lie just outside the screen, where the put still returns true but draws
    // nothing.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {w - 5, h - 3}, {-13, -7}, {-19, 100}, {w - 1, 0}, {-100, -100}, {w, h}, {-20, 0}}) {
      vga.ClearScreen();
      ASSERT_TRUE(vga.PutImage(x, y, image, PutMode::Replace));
      size_t count = 0;
      for (const uint8_t p : vga.Pixels()) count += p == 9 ? 1 : 0;
      // The overlap is limited to 0 before multiplying. At -100,-100 both differences are -80, and
      // their product would otherwise be a count of 6400.
      const int visibleW = std::max(0, std::min(x + 20, w) - std::max(x, 0));
      const int visibleH = std::max(0, std::min(y + 20, h) - std::max(y, 0));
      EXPECT_EQ(count, static_cast<size_t>(visibleW * visibleH)) << mode << ": " << x << "," << y;
    }
  }
}

TEST_F(ImageBufferTest, XorTwiceRestoresTheScreen) {
  for (const int mode : {12, 13}) {
    vga.SetScreenMode(mode);
    Noise(vga, 3);
    ImageBuffer image(vga.ImageWords(37, 21));
    ASSERT_TRUE(vga.CaptureRect(50, 60, 86, 80, image));
    // A different picture goes under the captured image; over its own source the exclusive-or
    // would mostly give zeros.
    Noise(vga, 4);
    const std::vector<uint8_t> before = vga.Pixels();
    ASSERT_TRUE(vga.PutImage(-5, 7, image, PutMode::Xor));
    // Confirms that the first put changed something, since two puts that did nothing would also
    // restore the screen.
    EXPECT_NE(vga.Pixels(), before);
    ASSERT_TRUE(vga.PutImage(-5, 7, image, PutMode::Xor));
    EXPECT_EQ(vga.Pixels(), before);
  }
  // XOR with itself clears.
  vga.SetScreenMode(12);
  Noise(vga, 5);
  ImageBuffer image(vga.ImageWords(640, 480));
  ASSERT_TRUE(vga.CaptureRect(0, 0, 639, 479, image));
  ASSERT_TRUE(vga.PutImage(0, 0, image, PutMode::Xor));
  EXPECT_EQ(vga.Pixels(), std::vector<uint8_t>(640 * 480, 0));
}

TEST_F(ImageBufferTest, BuffersThatDoNotHoldTheirHeaderAreRefused) {
  Noise(vga, 6);
  const std::vector<uint8_t> before = vga.Pixels();
  const uint64_t changes = vga.ChangeCount();
  // The header claims 100 by 100 pixels, but only three words follow it.
  ImageBuffer tooShort = {100, 100, 1, 2, 3};
  EXPECT_FALSE(vga.PutImage(0, 0, tooShort, PutMode::Replace));
  EXPECT_FALSE(vga.PutImage(0, 0, ImageBuffer{}, PutMode::Replace));
  EXPECT_FALSE(vga.PutImage(0, 0, ImageBuffer{8}, PutMode::Xor));
  // A 16 by 3 image needs 4 + 2 * 4 * 3 = 28 bytes, or 14 words, and this buffer has 13.
  ImageBuffer oneShort(vga.ImageWords(16, 3) - 1);
  oneShort[0] = 16;
  oneShort[1] = 3;
  EXPECT_FALSE(vga.PutImage(0, 0, oneShort, PutMode::Replace));
  EXPECT_EQ(vga.Pixels(), before);
  EXPECT_EQ(vga.ChangeCount(), changes);
  // An empty image is fine and draws nothing.
  EXPECT_TRUE(vga.PutImage(0, 0, ImageBuffer{0, 0}, PutMode::Replace));
  EXPECT_EQ(vga.Pixels(), before);
}

TEST_F(ImageBufferTest, CaptureRefusesSizesTheHeaderCannotHold) {
  // The buffer is large enough, so the refusal can only come from the width: 70000 does not fit in
  // a 16-bit header word.
  ImageBuffer image(vga.ImageWords(70000, 1), 7);
  EXPECT_FALSE(vga.CaptureRect(0, 0, 69999, 0, image));
  EXPECT_EQ(image[0], 7);
  vga.SetScreenMode(13);
  // Here 9000 pixels would fit, but the header stores bits in this mode, and 9000 * 8 = 72000 does
  // not.
  ImageBuffer bytes(vga.ImageWords(9000, 1), 7);
  EXPECT_FALSE(vga.CaptureRect(0, 0, 8999, 0, bytes));
  EXPECT_EQ(bytes[0], 7);
  ImageBuffer huge(4, 7);
  // The width is 2^32 pixels, too large for int arithmetic, so it must be worked out in a wider
  // type to be refused.
  EXPECT_FALSE(vga.CaptureRect(INT_MIN, 0, INT_MAX, 0, huge));
}

TEST_F(ImageBufferTest, SplashSizedImageIsPutWithinAnOversizedBuffer) {
  Noise(vga, 8);
  // The image needs 4 + 28 * 4 * 180 = 20164 bytes, or 10082 words, about half of the buffer. The
  // put must take its size from the header and ignore the rest.
  ImageBuffer image(20001, 0);
  ASSERT_TRUE(vga.CaptureRect(0, 0, 219, 179, image));
  const Vga original = vga;
  vga.ClearScreen();
  ASSERT_TRUE(vga.PutImage(210, 150, image, PutMode::Replace));
  EXPECT_EQ(vga.ReadPixel(210, 150), original.ReadPixel(0, 0));
  // The image's last pixel lands at 210 + 219, 150 + 179. The column to its right must stay blank.
  EXPECT_EQ(vga.ReadPixel(429, 329), original.ReadPixel(219, 179));
  EXPECT_EQ(vga.ReadPixel(430, 329), 0);
}

}  // namespace
}  // namespace velm
