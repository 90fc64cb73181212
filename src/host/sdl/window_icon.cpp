#include "host/sdl/window_icon.h"

#include <SDL.h>

namespace velm {

namespace {

constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kCyan = 0xFF00AAAA;  // the desktop's colour
constexpr uint32_t kBlue = 0xFF0000AA;  // a title bar
constexpr uint32_t kGrey = 0xFFAAAAAA;
constexpr uint32_t kYellow = 0xFFFFFF55;

// The pointer, tip at the top left: 'B' black, 'W' white.
constexpr const char* kPointer[11] = {
    "B.......", "BB......", "BWB.....", "BWWB....", "BWWWB...", "BWWWWB..",
    "BWWWWWB.", "BWWWBBBB", "BWBWB...", "BB.BWB..", "....BB..",
};

using Pixels = std::array<uint32_t, kWindowIconSize * kWindowIconSize>;

void Fill(Pixels& pixels, int x1, int y1, int x2, int y2, uint32_t colour) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (x >= 0 && y >= 0 && x < kWindowIconSize && y < kWindowIconSize)
        pixels[static_cast<size_t>(y * kWindowIconSize + x)] = colour;
    }
  }
}

void Frame(Pixels& pixels, int x1, int y1, int x2, int y2, uint32_t colour) {
  Fill(pixels, x1, y1, x2, y1, colour);
  Fill(pixels, x1, y2, x2, y2, colour);
  Fill(pixels, x1, y1, x1, y2, colour);
  Fill(pixels, x2, y1, x2, y2, colour);
}

}  // namespace

Pixels WindowIconPixels() {
  Pixels pixels{};
  pixels.fill(kClear);
  // The screen: the desktop in a black frame.
  Fill(pixels, 1, 3, 30, 28, kCyan);
  Frame(pixels, 0, 2, 31, 29, kBlack);
  // Two desk icons down the left.
  Fill(pixels, 3, 6, 7, 10, kYellow);
  Frame(pixels, 3, 6, 7, 10, kBlack);
  Fill(pixels, 3, 14, 7, 18, kGrey);
  Frame(pixels, 3, 14, 7, 18, kBlack);
  // A window: its title bar, its body with two lines of text.
  Fill(pixels, 11, 6, 28, 9, kBlue);
  Fill(pixels, 11, 10, 28, 24, kWhite);
  Frame(pixels, 10, 5, 29, 25, kBlack);
  Fill(pixels, 13, 13, 24, 13, kBlack);
  Fill(pixels, 13, 16, 21, 16, kBlack);
  // The pointer over the window's corner.
  for (int row = 0; row < 11; ++row) {
    for (int col = 0; col < 8; ++col) {
      const char c = kPointer[row][col];
      if (c == '.') continue;
      Fill(pixels, 20 + col, 18 + row, 20 + col, 18 + row, c == 'B' ? kBlack : kWhite);
    }
  }
  return pixels;
}

void SetWindowIcon(SDL_Window* window) {
  if (window == nullptr) return;
  Pixels pixels = WindowIconPixels();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), kWindowIconSize, kWindowIconSize, 32,
      kWindowIconSize * static_cast<int>(sizeof(uint32_t)), SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;  // a window without an icon still works
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace velm
