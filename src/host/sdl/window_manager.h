#pragma once
// Whether a window manager puts the window in full screen when SDL asks for it. On an X server
// without one (a bare Xvfb, a kiosk session) nobody answers SDL's request: the window keeps its
// place and size while SDL takes it for desktop-sized, so the window shows a corner of a
// desktop-sized picture. There the window is moved and sized itself.

struct SDL_Window;

namespace velm {

// False only where the window's X server is known to run no window manager that does full
// screen; true for other video drivers and where it cannot be told.
bool ManagerDoesFullScreen(SDL_Window* window);

}  // namespace velm
