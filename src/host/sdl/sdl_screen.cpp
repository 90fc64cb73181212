/*
 * Shows the emulated screen in an SDL window. Present and Capture share one path: Upload renders a
 * frame when the change count has moved, sends the rows that differ to a streaming texture and
 * swaps the two frame buffers, then Draw clears to black and scales the texture into rect_. That
 * rectangle depends on both the output size and the frame size, so UpdateLayout recomputes it for
 * the window and Upload for a frame of a new size. The constructor stops at the first failure, and
 * a null renderer_ then makes the drawing methods return early.
 */
#include "host/sdl/sdl_screen.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "host/sdl/renderer_choice.h"
#include "host/sdl/window_icon.h"
#include "host/sdl/window_manager.h"

namespace velm {

// Scans down to the first differing row and up to the last, so equal rows in between are included:
// differences in rows 3 and 7 alone give {3, 7}. Equal frames give {0, -1}, which is Empty().
RowBand ChangedRows(const RgbFrame& before, const RgbFrame& after) {
  if (before.width != after.width || before.height != after.height ||
      before.pixels.size() != after.pixels.size()) {
    return {0, after.height - 1};
  }
  const size_t width = static_cast<size_t>(after.width);
  const auto rowDiffers = [&](int row) {
    const size_t start = static_cast<size_t>(row) * width;
    return std::memcmp(before.pixels.data() + start, after.pixels.data() + start,
                       width * sizeof(uint32_t)) != 0;
  };
  RowBand band{0, -1};
  int row = 0;
  while (row < after.height && !rowDiffers(row)) ++row;
  if (row == after.height) return band;
  band.first = row;
  // No second test for "nothing found" is needed: band.first is known to differ, so the upward
  // scan ends there at the latest.
  row = after.height - 1;
  while (row > band.first && !rowDiffers(row)) --row;
  band.last = row;
  return band;
}

SdlScreen::SdlScreen(int scale, bool fullscreen) {
  const int s = scale < 1 ? 1 : scale;
  // Shown once it is known who makes it fill the screen.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  // Also handed to CreateWindowRenderer, so a window made through it there gets the same size,
  // minimum and icon.
  const auto makeWindow = [&] {
    SDL_Window* window = SDL_CreateWindow("velm", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kMonitorSize.width * s, kMonitorSize.height * s, flags);
    if (window != nullptr) {
      SDL_SetWindowMinimumSize(window, kMonitorSize.width, kMonitorSize.height);
      SetWindowIcon(window);
    }
    return window;
  };
  window_ = makeWindow();
  if (window_ == nullptr) {
    error_ = SDL_GetError();
    return;
  }
  renderer_ = CreateWindowRenderer(window_, makeWindow);
  if (renderer_ == nullptr) {
    error_ = SDL_GetError();
    return;
  }
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  // SDL gives a refresh rate of 0 when it is unknown; refreshSeconds_ then keeps its default of
  // 1/60.
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
    refreshSeconds_ = 1.0 / mode.refresh_rate;
  }
  // Must be settled before SetFullScreen, which chooses its way by it.
  managerFullScreen_ = ManagerDoesFullScreen(window_);
  if (fullscreen) SetFullScreen(true);
  SDL_ShowWindow(window_);
  // Comes after any full-screen change, so the sizes read are those of the window as shown.
  UpdateLayout();
}

// The texture belongs to the renderer and the renderer to the window, hence this order.
SdlScreen::~SdlScreen() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

// SDL's flag is not set when the window was only moved and sized to fill the screen, so that way
// has its own flag.
bool SdlScreen::FullScreen() const {
  if (ownFullScreen_) return true;
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlScreen::ToggleFullScreen() {
  if (window_ == nullptr) return;
  SetFullScreen(!FullScreen());
  Damage();
}

void SdlScreen::SetFullScreen(bool on) {
  if (managerFullScreen_) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else {
    FillScreenItself(on);
  }
}

// SDL's size of the window then stays the true one, so the picture is laid out in what the
// window really shows, in full screen and after it.
void SdlScreen::FillScreenItself(bool on) {
  // Filling the screen twice would otherwise save the full-screen bounds in windowed_ and lose the
  // way back.
  if (on == ownFullScreen_) return;
  if (on) {
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // On failure nothing has been moved or saved yet, and ownFullScreen_ stays false.
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_RaiseWindow(window_);
  } else {
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  ownFullScreen_ = on;
}

void SdlScreen::Damage() {
  damaged_ = true;
  UpdateLayout();
}

void SdlScreen::UpdateLayout() {
  if (renderer_ == nullptr) return;
  SDL_GetWindowSize(window_, &windowSize_.width, &windowSize_.height);
  if (SDL_GetRendererOutputSize(renderer_, &outputSize_.width, &outputSize_.height) != 0) {
    outputSize_ = windowSize_;
  }
  rect_ = FrameRect(outputSize_, frameSize_);
}

void SdlScreen::Upload(const Vga& vga) {
  if (vga.ChangeCount() == shownChange_ && texture_ != nullptr) return;
  vga.Render(next_);
  shownChange_ = vga.ChangeCount();
  // frame_ is what the texture was last given, so the band is what the texture lacks.
  RowBand band = ChangedRows(frame_, next_);
  if (next_.width != textureSize_.width || next_.height != textureSize_.height ||
      texture_ == nullptr) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 next_.width, next_.height);
    textureSize_ = {next_.width, next_.height};
    // A new texture has no defined content, so every row is sent even if few differ.
    band = {0, next_.height - 1};
  }
  if (frameSize_.width != next_.width || frameSize_.height != next_.height) {
    frameSize_ = {next_.width, next_.height};
    rect_ = FrameRect(outputSize_, frameSize_);
  }
  if (texture_ != nullptr && !band.Empty() && !next_.pixels.empty()) {
    // Rows 3 to 7 of a frame 640 wide give the rectangle {0, 3, 640, 5}, a start 1920 pixels into
    // the frame and a pitch of 2560 bytes.
    const SDL_Rect rows{0, band.first, next_.width, band.last - band.first + 1};
    const size_t offset = static_cast<size_t>(band.first) * static_cast<size_t>(next_.width);
    SDL_UpdateTexture(texture_, &rows, next_.pixels.data() + offset,
                      next_.width * static_cast<int>(sizeof(uint32_t)));
  }
  std::swap(frame_, next_);
}

void SdlScreen::Draw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_ != nullptr) {
    const SDL_Rect dest{rect_.x, rect_.y, rect_.width, rect_.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  }
}

void SdlScreen::Present(const Vga& vga) {
  if (renderer_ == nullptr) return;
  Upload(vga);
  Draw();
  SDL_RenderPresent(renderer_);
  damaged_ = false;
  ++presents_;
}

// Reads the back buffer without presenting it, since SDL leaves its content undefined after a
// present.
bool SdlScreen::Capture(const Vga& vga, RgbFrame& image) {
  if (renderer_ == nullptr) return false;
  Upload(vga);
  Draw();
  image.width = outputSize_.width;
  image.height = outputSize_.height;
  image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, image.pixels.data(),
                              image.width * static_cast<int>(sizeof(uint32_t))) == 0;
}

PixelPoint SdlScreen::PixelAt(const Vga& vga, int windowX, int windowY) const {
  // Window coordinates to output pixels (they differ on high-density displays).
  int x = windowX;
  int y = windowY;
  if (windowSize_.width > 0 && windowSize_.height > 0) {
    // The product is taken in 64 bits so it cannot overflow an int. With a window 640 wide and an
    // output of 1280, x 100 becomes 200.
    x = static_cast<int>(static_cast<int64_t>(windowX) * outputSize_.width / windowSize_.width);
    y = static_cast<int>(static_cast<int64_t>(windowY) * outputSize_.height / windowSize_.height);
  }
  // Taken from vga rather than frameSize_, which still has the old size if the mode changed since
  // the last Upload.
  const ScreenSize frame = FrameSizeOf(vga);
  return PointToPixel(x, y, FrameRect(outputSize_, frame), frame);
}

}  // namespace velm
