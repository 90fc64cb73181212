#pragma once
// The X connection an SDL window is shown on, for the few things velm asks of X itself (whether
// a window manager runs, a lost server). Only in a build with Xlib.

struct SDL_Window;

#ifdef VELM_HAVE_X11
#include <X11/Xlib.h>

namespace velm {

// SDL's connection of `window`; null when there is no window, it is shown by another video
// driver, or SDL has no X driver.
Display* XDisplayOf(SDL_Window* window);

}  // namespace velm
#endif
