#pragma once
// How a front end on the real clock spares reading the host's time while the program works:
// a reading can cost more than a pass of a quick statement (a call out of WebAssembly, or
// clock_gettime on a virtual machine's clock), and polls come several a pass. So a working
// program's polls mostly go on the time read last, which the PC's clock is fed; an idle
// program's polls read it every time, so waits, sleeps and input stay as prompt as ever.

#include <chrono>
#include <cstdint>

#include "platform/pc.h"

namespace velm {

class TimeReadPacer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  // While the program works, the time is read about this often (at most every
  // kMaxPollsPerRead polls); the program counts as working for kBusyPolls polls after work.
  static constexpr double kReadSeconds = 0.0005;
  static constexpr uint64_t kMaxPollsPerRead = 64;
  static constexpr uint64_t kBusyPolls = 4;

  // Called by every poll: whether this one reads the time (with Read) before it goes on.
  bool Due(const Pc& pc) {
    ++polls_;
    if (pc.work != workSeen_) {
      workSeen_ = pc.work;
      workPoll_ = polls_;
    }
    return polls_ - workPoll_ >= kBusyPolls || polls_ >= nextRead_;
  }
  // Reads the host's time, feeds it to the PC's clock and sets when to read it next.
  TimePoint Read(Pc& pc);

 private:
  uint64_t polls_ = 0;
  uint64_t workSeen_ = 0;
  uint64_t workPoll_ = 0;  // the poll that last saw new work
  uint64_t readPoll_ = 0;
  uint64_t nextRead_ = 0;
  TimePoint read_{};
  uint32_t spread_ = 0x9e3779b9u;  // a xorshift state: how much shorter the next count is
};

}  // namespace velm
