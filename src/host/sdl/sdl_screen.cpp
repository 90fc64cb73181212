#include "host/sdl/sdl_screen.h"

#include <SDL.h>

namespace velm {

ScreenSize FrameSizeOf(const Vga& vga) {
  if (vga.Mode() == 0) return {Vga::kTextColumns * 8, Vga::kTextRows * 16};
  return {vga.Width(), vga.Height()};
}

SdlScreen::SdlScreen(int scale, bool fullscreen) {
  const int s = scale < 1 ? 1 : scale;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("velm", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kMonitorSize.width * s, kMonitorSize.height * s, flags);
  if (window_ == nullptr) {
    error_ = SDL_GetError();
    return;
  }
  SDL_SetWindowMinimumSize(window_, kMonitorSize.width, kMonitorSize.height);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error_ = SDL_GetError();
    return;
  }
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
    refreshSeconds_ = 1.0 / mode.refresh_rate;
  }
  UpdateLayout();
}

SdlScreen::~SdlScreen() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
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

void SdlScreen::Present(const Vga& vga) {
  if (renderer_ == nullptr) return;
  if (vga.ChangeCount() != shownChange_ || texture_ == nullptr) {
    vga.Render(frame_);
    shownChange_ = vga.ChangeCount();
    if (frame_.width != textureSize_.width || frame_.height != textureSize_.height ||
        texture_ == nullptr) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   frame_.width, frame_.height);
      textureSize_ = {frame_.width, frame_.height};
    }
    if (frameSize_.width != frame_.width || frameSize_.height != frame_.height) {
      frameSize_ = {frame_.width, frame_.height};
      rect_ = FrameRect(outputSize_, frameSize_);
    }
    if (texture_ != nullptr && !frame_.pixels.empty()) {
      SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(),
                        frame_.width * static_cast<int>(sizeof(uint32_t)));
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_ != nullptr) {
    const SDL_Rect dest{rect_.x, rect_.y, rect_.width, rect_.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  }
  SDL_RenderPresent(renderer_);
  damaged_ = false;
  ++presents_;
}

PixelPoint SdlScreen::PixelAt(const Vga& vga, int windowX, int windowY) const {
  // Window coordinates to output pixels (they differ on high-density displays).
  int x = windowX;
  int y = windowY;
  if (windowSize_.width > 0 && windowSize_.height > 0) {
    x = static_cast<int>(static_cast<int64_t>(windowX) * outputSize_.width / windowSize_.width);
    y = static_cast<int>(static_cast<int64_t>(windowY) * outputSize_.height / windowSize_.height);
  }
  const ScreenSize frame = FrameSizeOf(vga);
  return PointToPixel(x, y, FrameRect(outputSize_, frame), frame);
}

}  // namespace velm
