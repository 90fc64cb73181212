#pragma once
// Waits measured with TimerSeconds, which falls back to 0 at midnight.

#include "platform/pc.h"

namespace velm {

struct Shell;

// Seconds from `start` to `now`, both seconds since midnight; a `now` below `start` is taken as
// the next day, so a wait that spans midnight still ends.
inline float SecondsSince(float start, float now) {
  float elapsed = now - start;
  if (elapsed < 0.0f) elapsed += 86400.0f;
  return elapsed;
}

// Polls TimerSeconds until more than `seconds` have passed (the shell's short waits).
void WaitMoreThan(Shell& shell, float seconds);

// The same wait, running `each()` on every turn of it. A template, not a std::function: in the
// browser a poll inside `each` may give the page a turn, which needs every frame on the way
// to be the program's own.
template <typename Each>
void WaitMoreThan(Pc& pc, float seconds, Each each) {
  const float start = pc.TimerSeconds();
  while (!(SecondsSince(start, pc.TimerSeconds()) > seconds)) each();
}

}  // namespace velm
