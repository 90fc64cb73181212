/*
 * Gets the Xlib connection out of SDL's window information.
 */
#include "host/sdl/x_display.h"

#ifdef VELM_HAVE_X11
#include <SDL.h>
#include <SDL_syswm.h>

namespace velm {

Display* XDisplayOf(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks the version the caller fills in and fails without it.
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return nullptr;
  return info.subsystem == SDL_SYSWM_X11 ? info.info.x11.display : nullptr;
#else
  (void)window;
  return nullptr;
#endif
}

}  // namespace velm
#endif
