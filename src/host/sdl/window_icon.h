#pragma once
// velm's own icon for its window (title bar, task bar, window switcher): a small desktop with a
// window and the pointer, drawn here.

#include <array>
#include <cstdint>

struct SDL_Window;

namespace velm {

inline constexpr int kWindowIconSize = 32;

// The icon's pixels, row by row, as 0xAARRGGBB.
std::array<uint32_t, kWindowIconSize * kWindowIconSize> WindowIconPixels();

// Gives the window the icon.
void SetWindowIcon(SDL_Window* window);

}  // namespace velm
