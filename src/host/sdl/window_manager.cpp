#include "host/sdl/window_manager.h"

#include "host/sdl/x_display.h"

#ifdef VELM_HAVE_X11
#include <X11/Xatom.h>
#endif

namespace velm {

namespace {

#ifdef VELM_HAVE_X11
// A window named by a stale property may be gone: its error is only noted.
int NoteError(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

// The values of a 32-bit list property of `window` of type `type` (empty when it has none).
template <typename Use>
void ReadList(Display* display, Window window, Atom property, Atom type, Use&& use) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format,
                         &count, &after, &data) != Success) {
    return;
  }
  if (data != nullptr && actualType == type && format == 32) {
    use(reinterpret_cast<const unsigned long*>(data), count);
  }
  if (data != nullptr) XFree(data);
}

// The window a running window manager names on the root and on itself (as it must); None when
// there is none, or only a property left behind by one that ended.
Window ManagerCheckWindow(Display* display, Window root, Atom check) {
  Window named = None;
  ReadList(display, root, check, XA_WINDOW, [&](const unsigned long* values, unsigned long n) {
    if (n == 1) named = static_cast<Window>(values[0]);
  });
  if (named == None) return None;
  Window confirmed = None;
  XSync(display, False);
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteError);
  ReadList(display, named, check, XA_WINDOW, [&](const unsigned long* values, unsigned long n) {
    if (n == 1) confirmed = static_cast<Window>(values[0]);
  });
  XSync(display, False);
  XSetErrorHandler(previous);
  return confirmed == named ? named : None;
}
#endif

}  // namespace

bool ManagerDoesFullScreen(SDL_Window* window) {
#ifdef VELM_HAVE_X11
  Display* display = XDisplayOf(window);
  if (display == nullptr) return true;
  const Window root = DefaultRootWindow(display);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None || ManagerCheckWindow(display, root, check) == None) return false;
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (supported == None || fullScreen == None) return false;
  bool listed = false;
  ReadList(display, root, supported, XA_ATOM, [&](const unsigned long* values, unsigned long n) {
    for (unsigned long i = 0; i < n; ++i) listed = listed || values[i] == fullScreen;
  });
  return listed;
#else
  (void)window;
  return true;
#endif
}

}  // namespace velm
