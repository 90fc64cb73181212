#pragma once
// Notes that the connection to the X server was lost. Xlib's own answer to that is exit(1) from
// inside whatever call found it, which would leave programs running and "\tmp" full; with the
// watch, the call returns and the front end ends the run as velm's shutdown does.

struct SDL_Window;

namespace velm {

// From now on an error that only says a wake-up event reached a window already gone is passed
// over; every other goes to the handler that was in place. Called before SDL's video starts.
void PassStaleWakeups();

class DisplayWatch {
 public:
  // Watches the X display of `window`; a window of another video driver is not watched.
  explicit DisplayWatch(SDL_Window* window);
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;
  bool Lost() const { return lost_; }

 private:
  bool lost_ = false;  // set by Xlib, from within a call on this thread
};

}  // namespace velm
