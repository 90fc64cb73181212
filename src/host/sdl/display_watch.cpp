#include "host/sdl/display_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef VELM_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace velm {

namespace {

#ifdef VELM_HAVE_X11
// Xlib's default handler prints its message and exits; this one only returns, so that the
// exit handler below is called.
int PassIoError(Display* display) {
  (void)display;
  return 0;
}

// Called by Xlib instead of its exit: the display stays unusable and every later call on it
// returns at once.
void NoteLostDisplay(Display* display, void* lost) {
  (void)display;
  *static_cast<bool*>(lost) = true;
}
#endif

}  // namespace

DisplayWatch::DisplayWatch(SDL_Window* window) {
#if defined(VELM_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return;
  if (info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) return;
  XSetIOErrorHandler(PassIoError);
  XSetIOErrorExitHandler(info.info.x11.display, NoteLostDisplay, &lost_);
#else
  (void)window;
#endif
}

}  // namespace velm
