// How often the front ends on the real clock read the host's time: at every poll of an idle
// program, seldom but often enough in time for a working one, and the PC's clock is fed what
// was read, never going back.
#include "host/time_read_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/pc.h"

namespace velm {
namespace {

using Steady = std::chrono::steady_clock;

PcOptions RealClock() {
  PcOptions options;
  options.virtualClock = false;
  return options;
}

TEST(TimeReadPacer, AnIdleProgramReadsTheTimeAtEveryPollAfterAFew) {
  Pc pc(RealClock());
  TimeReadPacer times;
  ++pc.work;
  int due = 0;
  for (uint64_t i = 0; i < TimeReadPacer::kBusyPolls + 100; ++i) {
    if (times.Due(pc)) {
      times.Read(pc);
      if (i >= TimeReadPacer::kBusyPolls) ++due;
    }
  }
  EXPECT_EQ(due, 100);
}

TEST(TimeReadPacer, AWorkingProgramReadsItSeldomButStillInTime) {
  Pc pc(RealClock());
  TimeReadPacer times;
  times.Read(pc);
  const Steady::time_point start = Steady::now();
  const double startElapsed = pc.clock.Elapsed();
  double lastElapsed = startElapsed;
  double worstLag = 0.0;
  uint64_t polls = 0;
  uint64_t reads = 0;
  uint64_t longestRun = 0;
  uint64_t run = 0;
  while (polls % 1024 != 0 || std::chrono::duration<double>(Steady::now() - start).count() < 0.3) {
    if (polls % 3 == 0) ++pc.work;  // three polls a pass, one statement
    ++polls;
    ++run;
    if (times.Due(pc)) {
      times.Read(pc);
      ++reads;
      longestRun = std::max(longestRun, run);
      run = 0;
    }
    const double elapsed = pc.clock.Elapsed();
    ASSERT_GE(elapsed, lastElapsed) << "the clock went back";
    lastElapsed = elapsed;
    if (polls % 1024 == 0) {
      const double real = std::chrono::duration<double>(Steady::now() - start).count();
      worstLag = std::max(worstLag, real - (elapsed - startElapsed));
    }
  }
  const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
  EXPECT_LE(longestRun, TimeReadPacer::kMaxPollsPerRead);
  EXPECT_LT(reads, polls / 8) << "most polls go on the time read last";
  EXPECT_LT(worstLag, 0.05) << "the clock fell behind the host's";
  EXPECT_GE(static_cast<double>(reads), 0.5 * seconds / TimeReadPacer::kReadSeconds);
}

TEST(TimeReadPacer, APollFarSlowerThanThoseBeforeIsSoonTimedAgain) {
  Pc pc(RealClock());
  TimeReadPacer times;
  for (int i = 0; i < 100'000; ++i) {
    ++pc.work;
    if (times.Due(pc)) times.Read(pc);
  }
  // Statements of 2 ms each: the time is read again within a run of fast polls' worth, then at
  // every one.
  int sinceRead = 0;
  int longest = 0;
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ++pc.work;
    ++sinceRead;
    if (times.Due(pc)) {
      times.Read(pc);
      if (i >= static_cast<int>(TimeReadPacer::kMaxPollsPerRead))
        longest = std::max(longest, sinceRead);
      sinceRead = 0;
    }
  }
  longest = std::max(longest, sinceRead);  // a run no reading ended counts too
  EXPECT_LE(longest, 1) << "slow statements are each timed";
}

}  // namespace
}  // namespace velm
