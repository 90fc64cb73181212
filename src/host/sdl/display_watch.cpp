#include "host/sdl/display_watch.h"

#include "host/sdl/x_display.h"

#ifdef VELM_HAVE_X11
#include <X11/Xproto.h>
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

// The error handler that was in place before (SDL's, which ends the program as Xlib's does).
// Xlib keeps one handler for the whole process and gives it no context of its own.
XErrorHandler& PreviousErrorHandler() {
  static XErrorHandler previous = nullptr;
  return previous;
}

// SDL wakes its own wait with an event sent to the window over a second connection; one sent
// as the window closes may reach the server after the window is gone. That event is simply not
// needed, but its error came back when SDL closed the connection and ended velm with status 1
// after a clean shutdown.
int PassStaleWakeup(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  const XErrorHandler previous = PreviousErrorHandler();
  return previous != nullptr ? previous(display, error) : 0;
}
#endif

}  // namespace

void PassStaleWakeups() {
#ifdef VELM_HAVE_X11
  // SDL keeps the handler it finds when its video starts, calls it from its own and puts it back
  // before it closes its connections, which is when the stale wake-up's error comes back.
  const XErrorHandler current = XSetErrorHandler(PassStaleWakeup);
  if (current != PassStaleWakeup) PreviousErrorHandler() = current;
#endif
}

DisplayWatch::DisplayWatch(SDL_Window* window) {
#ifdef VELM_HAVE_X11
  Display* display = XDisplayOf(window);
  if (display == nullptr) return;
  XSetIOErrorHandler(PassIoError);
  XSetIOErrorExitHandler(display, NoteLostDisplay, &lost_);
#else
  (void)window;
#endif
}

}  // namespace velm
