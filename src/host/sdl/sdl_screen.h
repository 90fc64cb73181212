#pragma once
// The window and what it shows: the emulated screen rendered into a streaming texture, scaled by
// whole numbers (nearest neighbour) into the window with black borders.

#include <cstdint>
#include <string>

#include "host/sdl/sdl_input_map.h"
#include "platform/display/vga.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace velm {

// The rows from `first` to `last` (inclusive) hold every difference between two frames.
struct RowBand {
  int first = 0;
  int last = -1;
  bool Empty() const { return last < first; }
};
// Frames of different sizes differ in all their rows.
RowBand ChangedRows(const RgbFrame& before, const RgbFrame& after);

class SdlScreen {
 public:
  // Opens the window "velm" at `scale` times 640x480, or desktop-sized with `fullscreen`. SDL's
  // video must be initialised. Check Ok() and Error().
  SdlScreen(int scale, bool fullscreen);
  ~SdlScreen();
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  bool Ok() const { return renderer_ != nullptr; }
  SDL_Window* Window() const { return window_; }
  const std::string& Error() const { return error_; }

  // Whether the window lacks something: video memory changed since it was last shown, or the
  // window was uncovered or resized.
  bool Stale(const Vga& vga) const { return damaged_ || vga.ChangeCount() != shownChange_; }
  // Full screen (the desktop's size) and back to the window it was: by the window manager, or
  // where there is none by moving and sizing the window itself.
  void ToggleFullScreen();
  bool FullScreen() const;
  // The window was uncovered or resized: redraw it all at the next present.
  void Damage();
  // Draws the screen and shows it. The texture is updated only when video memory changed, and
  // then only in the rows that differ.
  void Present(const Vga& vga);
  uint64_t Presents() const { return presents_; }
  // What the window shows of the current screen, borders included, at the output's size
  // (drawn but not presented); false when the renderer cannot read it back.
  bool Capture(const Vga& vga, RgbFrame& image);
  // Seconds one refresh of the host display takes.
  double RefreshSeconds() const { return refreshSeconds_; }

  // The pixel of the emulated screen under a point of the window (window coordinates, as
  // events give them), in the frame Render gives for the current mode.
  PixelPoint PixelAt(const Vga& vga, int windowX, int windowY) const;

 private:
  void UpdateLayout();
  void SetFullScreen(bool on);
  void FillScreenItself(bool on);  // full screen without a window manager
  void Upload(const Vga& vga);     // the changed rows of the frame into the texture
  void Draw();                     // borders and the scaled frame into the back buffer
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::string error_;
  RgbFrame frame_;  // as the texture holds it
  RgbFrame next_;
  ScreenSize frameSize_ = kMonitorSize;
  ScreenSize textureSize_{};
  ScreenSize windowSize_{};
  ScreenSize outputSize_{};
  ScreenRect rect_{};
  uint64_t shownChange_ = ~uint64_t{0};
  bool damaged_ = true;
  uint64_t presents_ = 0;
  double refreshSeconds_ = 1.0 / 60.0;
  bool managerFullScreen_ = true;  // the window manager does full screen
  bool ownFullScreen_ = false;     // the window fills the screen by its own place and size
  ScreenRect windowed_{};          // where the window was before it filled the screen itself
};

}  // namespace velm
