#include "host/time_read_pacer.h"

#include <algorithm>

namespace velm {

TimeReadPacer::TimePoint TimeReadPacer::Read(Pc& pc) {
  const TimePoint now = std::chrono::steady_clock::now();
  pc.clock.FeedRealTime(now);
  // The polls that take about kReadSeconds at the rate since the last reading, growing at most
  // twofold, so that a statement much slower than those before is soon timed again.
  const uint64_t polls = polls_ - readPoll_;
  const double seconds = std::chrono::duration<double>(now - read_).count();
  uint64_t next = std::min<uint64_t>(kMaxPollsPerRead, 2 * polls + 1);
  if (seconds > 0.0) {
    next =
        std::min(next, static_cast<uint64_t>(static_cast<double>(polls) * kReadSeconds / seconds));
  }
  // A count that stays the same would take the input at the same places of a script's loop
  // every time, and a statement elsewhere in it would never see a key: it is shortened by a
  // varying part of up to a half.
  spread_ ^= spread_ << 13;
  spread_ ^= spread_ >> 17;
  spread_ ^= spread_ << 5;
  next -= spread_ % (next / 2 + 1);
  read_ = now;
  readPoll_ = polls_;
  nextRead_ = polls_ + std::max<uint64_t>(next, 1);
  return now;
}

}  // namespace velm
