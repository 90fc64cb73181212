#include "host/idle_pacing.h"

#include <algorithm>
#include <cmath>

#include "platform/pc.h"

namespace velm {

namespace {

// The status port reports the retrace for the last 0.7 ms of every refresh (Pc::InPort). An idle
// sleep ends inside that window, so a program that spins on the port sees every retrace.
constexpr double kRetraceSeconds = 0.0007;
// How far into the window a sleep aims, and the step that keeps a poll inside it.
constexpr double kRetraceAim = 0.0002;
constexpr double kInRetraceStep = 0.0001;

}  // namespace

double RefreshPeriod(const Vga& vga) {
  return vga.Mode() == 12 ? 1.0 / 60.0 : 1.0 / 70.0;
}

double IdleSleepSeconds(double elapsed, double period, double longest) {
  const double phase = std::fmod(elapsed, period);
  const double windowStart = period - kRetraceSeconds;
  if (phase >= windowStart) {
    const double left = period - phase;
    if (left > kRetraceAim + kInRetraceStep) return kInRetraceStep;
    return std::min(longest, left + windowStart + kRetraceAim);
  }
  return std::min(longest, windowStart - phase + kRetraceAim);
}

bool IdleTracker::Quiet(const Pc& pc, TimePoint now) {
  const uint64_t change = pc.vga.ChangeCount();
  if (pc.work != lastWork_ || change != lastChange_) {
    quietPolls_ = 0;
    quietSince_ = now;
    lastWork_ = pc.work;
    lastChange_ = change;
  } else if (quietPolls_ < kQuietPollsBeforeSleep) {
    ++quietPolls_;
  }
  return quietPolls_ >= kQuietPollsBeforeSleep;
}

void IdleTracker::InputDelivered(TimePoint now) {
  quietPolls_ = 0;
  quietSince_ = now;
}

double IdleTracker::QuietSeconds(TimePoint now) const {
  return std::chrono::duration<double>(now - quietSince_).count();
}

}  // namespace velm
