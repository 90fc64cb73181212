#pragma once
// The shipped splash picture, drawn on the emulated VGA in mode 12h and captured as an image
// buffer. Start-up puts it at (210, 150) and then darkens attributes 1 to 15 one after the
// other, so the picture lays its colours out in attribute order: the spectrum bar goes dark
// from left to right and the rainbow from the inside out.

#include <array>
#include <cstdint>
#include <string_view>

#include "mark_letters.h"
#include "platform/display/vga.h"

namespace velm::tools {

inline constexpr int kSplashWidth = 320;
inline constexpr int kSplashHeight = 192;  // twelve text rows of 16 pixels
inline constexpr int kSplashScreenX = 210;
inline constexpr int kSplashScreenY = 150;
inline constexpr size_t kSplashBufferWords = 20001;  // the buffer start-up loads it into
// Recorded in the file's header as BSAVE would; the loader ignores them.
inline constexpr uint16_t kSplashSegment = 0x4000;
inline constexpr uint16_t kSplashOffset = 0;

// Draws the picture with its top-left at (0, 0) of a mode-12h screen. Text goes through the
// display's own text output, whose cells are 8x16 from the top-left corner.
inline void DrawSplash(Vga& vga) {
  constexpr int kRight = kSplashWidth - 1;
  constexpr int kBottom = kSplashHeight - 1;
  vga.FillBox(0, 0, kRight, kBottom, 0);

  // Rainbow: fifteen bands three pixels wide, attribute 1 innermost, painted as discs from the
  // outside in so that no gaps stay between them; the lower halves are cleared again.
  constexpr int kArcX = kSplashWidth / 2;
  constexpr int kArcY = 172;
  constexpr int kInnerRadius = 20;
  for (int colour = 15; colour >= 0; --colour) {
    vga.DrawCircle(kArcX, kArcY, kInnerRadius + 3 * colour, colour);
    vga.FloodFill(kArcX, kArcY, colour);
  }
  vga.FillBox(0, kArcY + 1, kRight, kBottom, 0);

  // Spectrum bar of the fifteen colours.
  for (int colour = 1; colour <= 15; ++colour) {
    const int left = 10 + 20 * (colour - 1);
    vga.FillBox(left, 6, left + 19, 11, colour);
  }

  // The name in large letters, each in a bright colour over its dark partner.
  constexpr int kScale = 8;
  constexpr std::string_view kName = "velm";
  constexpr std::array<int, 4> kLetterColours = {12, 14, 10, 9};
  constexpr std::array<int, 4> kShadowColours = {4, 6, 2, 1};
  constexpr int kNameLeft = (kSplashWidth - MarkWidth(kName, kScale)) / 2;
  constexpr int kNameTop = 16;
  ForEachMarkCell(kName, kNameLeft + 3, kNameTop + 3, kScale,
                  [&](size_t i, int x1, int y1, int x2, int y2) {
                    vga.FillBox(x1, y1, x2, y2, kShadowColours[i % kShadowColours.size()]);
                  });
  ForEachMarkCell(kName, kNameLeft, kNameTop, kScale,
                  [&](size_t i, int x1, int y1, int x2, int y2) {
                    vga.FillBox(x1, y1, x2, y2, kLetterColours[i % kLetterColours.size()]);
                  });

  // Subtitle in text row 6 (pixels 80 to 95), centred.
  constexpr std::string_view kSubtitle = "a desktop shell for the PC";
  vga.SetTextCursor(6, (kSplashWidth / 8 - static_cast<int>(kSubtitle.size())) / 2 + 1);
  vga.PrintText(kSubtitle, false);

  // Frame: dark grey outside, light grey one pixel in.
  vga.DrawBox(0, 0, kRight, kBottom, 8);
  vga.DrawBox(2, 2, kRight - 2, kBottom - 2, 7);
}

// The splash picture as an image buffer and the number of its bytes (header words included).
inline ImageBuffer MakeSplashImage(size_t& bytes) {
  Vga vga;
  vga.SetScreenMode(12);
  DrawSplash(vga);
  ImageBuffer image(vga.ImageWords(kSplashWidth, kSplashHeight), 0);
  bytes = vga.CaptureRect(0, 0, kSplashWidth - 1, kSplashHeight - 1, image)
              ? vga.ImageBytes(kSplashWidth, kSplashHeight)
              : 0;
  return image;
}

}  // namespace velm::tools
