/*
 * Sends one X11 client message over a connection opened and closed within the call; without
 * VELM_TEST_HAVE_X11 it only returns false.
 */
#include "support/window_close.h"

#ifdef VELM_TEST_HAVE_X11
#include <X11/Xlib.h>
#endif

#include <cstdlib>

namespace velm::testing {

bool AskWindowToClose(const std::string& display, const std::string& windowId) {
#ifdef VELM_TEST_HAVE_X11
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  // Base 0 takes decimal or 0x hex: "0x1a" gives 26.
  const Window window = std::strtoul(windowId.c_str(), nullptr, 0);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the message goes to the client that created the window.
  const bool sent = XSendEvent(connection, window, False, NoEventMask, &event) != 0;
  XCloseDisplay(connection);  // flushes
  return sent;
#else
  (void)display;
  (void)windowId;
  return false;
#endif
}

}  // namespace velm::testing
