#pragma once
// The shipped wallpaper: a calm cyan desktop (colour 3, the colour of the plain desktop, so the
// icon tiles blend in), a name mark in the lower right and a sea of blue bands at the bottom,
// below the last icon row (icons reach down to row 400).

#include <array>
#include <string_view>

#include "indexed_picture.h"
#include "mark_letters.h"

namespace velm::tools {

inline constexpr int kWallpaperWidth = 640;
inline constexpr int kWallpaperHeight = 480;
inline constexpr int kDesktopColour = 3;

// Draws the name mark with cells of `scale` pixels.
inline void DrawMark(IndexedPicture& picture, int left, int top, int scale, std::string_view text,
                     int colour) {
  ForEachMarkCell(text, left, top, scale, [&](size_t, int x1, int y1, int x2, int y2) {
    picture.FillRect(x1, y1, x2, y2, colour);
  });
}

inline IndexedPicture MakeWallpaper() {
  IndexedPicture picture(kWallpaperWidth, kWallpaperHeight, kDesktopColour);

  // A low sun behind the horizon, in rings of light cyan and white.
  constexpr int kHorizon = 414;
  picture.FillArcBand(548, kHorizon, 0, 30, kHorizon, 15);
  picture.FillArcBand(548, kHorizon, 36, 40, kHorizon, 11);
  picture.FillArcBand(548, kHorizon, 46, 48, kHorizon, 11);

  // The sea: cyan fading through light blue into blue, each step a dithered band.
  struct Band {
    int top;
    int bottom;
    int from;
    int to;
  };
  constexpr std::array<Band, 3> kBands = {{
      {kHorizon + 1, 439, 3, 9},
      {440, 459, 9, 1},
      {460, 479, 1, 1},
  }};
  picture.FillRect(0, kHorizon, kWallpaperWidth - 1, kHorizon, 11);
  for (const Band& band : kBands) {
    for (int y = band.top; y <= band.bottom; ++y) {
      const int level = (y - band.top) * 17 / (band.bottom - band.top + 1);
      for (int x = 0; x < kWallpaperWidth; ++x) {
        picture.Set(x, y, DitherPicksSecond(x, y, level) ? band.to : band.from);
      }
    }
  }
  // A few light wave strokes on the water.
  constexpr std::array<std::array<int, 3>, 6> kWaves = {{{40, 424, 60},
                                                         {210, 431, 44},
                                                         {330, 422, 36},
                                                         {470, 446, 52},
                                                         {96, 452, 40},
                                                         {590, 436, 30}}};
  for (const auto& wave : kWaves)
    picture.FillRect(wave[0], wave[1], wave[0] + wave[2], wave[1], 11);

  // The name mark with a soft shadow.
  constexpr int kScale = 8;
  constexpr int kMarkLeft = 412;
  constexpr int kMarkTop = 296;
  DrawMark(picture, kMarkLeft + 3, kMarkTop + 3, kScale, "velm", 9);
  DrawMark(picture, kMarkLeft, kMarkTop, kScale, "velm", 11);
  return picture;
}

}  // namespace velm::tools
