#pragma once
// How a front end on the real clock paces a program that only spins on its polls: polls with no
// work between them make the program idle, and an idle sleep ends inside the display's retrace,
// so a program that spins on the status port still sees every retrace.

#include <chrono>
#include <cstdint>

namespace velm {

struct Pc;
class Vga;

// Seconds one refresh of the emulated display takes in the current mode.
double RefreshPeriod(const Vga& vga);

// How long an idle poll at `elapsed` (Clock::Elapsed) may sleep: up to `longest`, ending just
// inside the next retrace window (or a short step while inside one).
double IdleSleepSeconds(double elapsed, double period, double longest);

class IdleTracker {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  // Polls in a row without work before the program counts as idle: one pass of a busy main loop
  // polls without work in between a few times, and must not sleep.
  static constexpr int kQuietPollsBeforeSleep = 8;

  // Called by every poll; true once the program has been idle for a few polls.
  bool Quiet(const Pc& pc, TimePoint now);
  // Input was delivered: the program is busy again until it has had a few polls to read it. A
  // front end whose sleep does not end on input must call it, or a press delivered just before
  // a sleep is released again before the program looks.
  void InputDelivered(TimePoint now);
  // Seconds since the program last did work.
  double QuietSeconds(TimePoint now) const;

 private:
  int quietPolls_ = 0;
  uint64_t lastWork_ = 0;
  uint64_t lastChange_ = 0;
  TimePoint quietSince_{};
};

}  // namespace velm
