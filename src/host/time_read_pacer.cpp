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
  read_ = now;
  readPoll_ = polls_;
  nextRead_ = polls_ + std::max<uint64_t>(next, 1);
  return now;
}

}  // namespace velm
