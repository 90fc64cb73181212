#pragma once
// Keeps what libraries write to standard error off the terminal for a while: the sound
// libraries behind SDL print their own lines when they find no device, and velm says it once.

namespace velm {

// Standard error goes to /dev/null from construction to destruction, then back where it was.
class SilencedStderr {
 public:
  SilencedStderr();
  ~SilencedStderr();
  SilencedStderr(const SilencedStderr&) = delete;
  SilencedStderr& operator=(const SilencedStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace velm
