#pragma once
// The PC's clock: the BIOS tick (1193182 / 65536 per second) as seconds since midnight, wrapping at
// midnight, and the date. Either the host's real time or a virtual clock that moves only when the
// program polls or waits, so headless runs are fast and repeatable.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

namespace velm {

struct CalendarDate {
  int year = 2000;
  int month = 1;
  int day = 1;
};

class Clock {
 public:
  static constexpr double kTicksPerSecond = 1193182.0 / 65536.0;
  static constexpr int64_t kTicksPerDay = 0x1800B0;  // where the BIOS tick count wraps
  static constexpr double kSecondsPerDay = 86400.0;

  // A virtual clock starting at `startSeconds` past midnight of `date`.
  static Clock Virtual(double startSeconds, CalendarDate date);
  // The host's local time; with `startSeconds` set, the day starts there instead.
  static Clock Real(double startSeconds = -1.0);

  bool IsVirtual() const { return virtual_; }
  // Seconds since the machine started: monotonic, never wraps. Deadlines are kept in this scale.
  double Elapsed() const {
    if (virtual_) return virtualElapsed_;
    return fed_ ? fedElapsed_ : RealElapsed();
  }
  // Real clock only: from now on Elapsed() is the host time last fed here (never going back),
  // for a front end where reading the host's time costs more than a pass of the main loop (the
  // web page). Such a front end feeds it at every poll where it reads the time itself.
  void FeedRealTime(std::chrono::steady_clock::time_point now);
  // Virtual clock only: move on.
  void Advance(double seconds) {
    if (virtual_ && std::isfinite(seconds) && seconds > 0.0) virtualElapsed_ += seconds;
  }
  void AdvanceTo(double elapsed);

  // Seconds since midnight, in whole ticks, as TIMER gives them; 0 again at midnight. Polled
  // all the time: the tick last read is kept with a stretch of Elapsed() that lies within it.
  float TimerSeconds() const {
    const double elapsed = Elapsed();
    if (elapsed >= tickFrom_ && elapsed <= tickUntil_) return tickSeconds_;
    return ReadTimer(elapsed);
  }
  // The last Elapsed() at which TimerSeconds() still gives the tick it gave last without reading
  // the clock again; -infinity when Elapsed() is already past it.
  double TimerKeptUntil() const {
    const double elapsed = Elapsed();
    return elapsed >= tickFrom_ && elapsed <= tickUntil_ ? tickUntil_ : -HUGE_VAL;
  }
  std::string DateString() const;  // mm-dd-yyyy
  std::string TimeString() const;  // hh:mm:ss

 private:
  struct DayTick {
    int64_t day = 0;   // days since the start date
    int64_t tick = 0;  // since that day's midnight
  };
  Clock() = default;
  double RealElapsed() const;
  DayTick DayAndTick(double elapsed) const;
  int64_t Ticks() const;  // since midnight of the start date
  float ReadTimer(double elapsed) const;
  bool virtual_ = true;
  double virtualElapsed_ = 0.0;
  bool fed_ = false;
  double fedElapsed_ = 0.0;
  std::chrono::steady_clock::time_point realStart_{};
  double startSeconds_ = 0.0;  // seconds past midnight when Elapsed() was 0
  CalendarDate startDate_{};
  // The tick TimerSeconds read last: its value, and a stretch of Elapsed() known to give it.
  mutable double tickFrom_ = 1.0;
  mutable double tickUntil_ = 0.0;  // empty until the first read
  mutable float tickSeconds_ = 0.0f;
};

}  // namespace velm
