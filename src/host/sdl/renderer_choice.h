#pragma once
// Which SDL renderer serves the window's one 640x480 streaming texture. SDL's accelerated
// renderer pays for itself on a GPU; where it only rasterises in software (Mesa's llvmpipe, as
// on a machine without a GPU or under Xvfb) it costs some 100 MB and a thread a core for no
// gain, and SDL's own software renderer shows the frame as fast.

#include <SDL.h>

#include <functional>
#include <string_view>

namespace velm {

// Whether the host has a GPU device a GL driver could render on (a DRM render node, or the
// device of NVIDIA's own driver).
bool HostHasGpu();

// Whether a GL renderer string names a software rasterizer.
bool IsSoftwareRasterizer(std::string_view glRenderer);

// The renderer for `window`: the one SDL_RENDER_DRIVER names when it is set; else the
// accelerated one when there is a GPU and the renderer really runs on it; else SDL's software
// renderer. An accelerated renderer that turns out to rasterise in software made `window` a GL
// window: it is then destroyed and made anew by `makeWindow`. nullptr when no renderer could be
// made (or no window).
SDL_Renderer* CreateWindowRenderer(SDL_Window*& window,
                                   const std::function<SDL_Window*()>& makeWindow);

}  // namespace velm
