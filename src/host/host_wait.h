#pragma once
// What the window's host and the page's host do alike when the program waits: each takes its
// events and sleeps in its own way, around the same turn.

#include <algorithm>
#include <chrono>

#include "platform/pc.h"

namespace velm {

inline double SecondsBetween(std::chrono::steady_clock::time_point from,
                             std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// When a front end last took its events: polls that come faster than every `seconds` take
// none, so that a program spinning on its polls does not pay for the events each time.
class PumpTimer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  explicit PumpTimer(double seconds) : seconds_(seconds) {}
  // True, and `now` is kept, when `seconds` have passed since the events were last taken.
  bool Due(TimePoint now) {
    if (SecondsBetween(last_, now) < seconds_) return false;
    last_ = now;
    return true;
  }
  // The events were taken at `now` in another way (a wait that pumps them itself).
  void Taken(TimePoint now) { last_ = now; }

 private:
  double seconds_;
  TimePoint last_{};
};

// One turn of a wait for `deadline` (Clock::Elapsed): how long the front end may sleep now, at
// most `longest` seconds; 0 when the wait ends at once: the deadline has come, a key waits
// (with breakOnKey), or the events `takeEvents` took brought something (it says whether).
template <typename TakeEvents>
double WaitTurnSeconds(Pc& pc, double deadline, bool breakOnKey, double longest,
                       TakeEvents&& takeEvents) {
  const double now = pc.clock.Elapsed();
  if (now >= deadline || (breakOnKey && pc.keyboard.HasKey())) return 0.0;
  if (takeEvents()) return 0.0;
  return std::min(deadline - now, longest);
}

}  // namespace velm
