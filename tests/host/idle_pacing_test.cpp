// When a front end on the real clock lets an idle program sleep.

#include "host/idle_pacing.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/pc.h"

namespace velm::testing {
namespace {

using Clock = std::chrono::steady_clock;

TEST(IdleTracker, DeliveredInputEndsTheIdlenessUntilTheProgramHasPolledAgain) {
  Pc pc;
  IdleTracker idle;
  const Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  // These calls only use up the quiet polls, so their results are ignored. The clock then moves on
  // one second without input.
  for (int i = 0; i < IdleTracker::kQuietPollsBeforeSleep; ++i) idle.Quiet(pc, now);
  now += std::chrono::seconds(1);
  ASSERT_TRUE(idle.Quiet(pc, now));
  ASSERT_GE(idle.QuietSeconds(now), 1.0);

  idle.InputDelivered(now);
  EXPECT_EQ(idle.QuietSeconds(now), 0.0) << "no deep sleep right after input";
  // Counting from 1 leaves one poll short of the threshold. The time stays the same throughout, so
  // the number of polls alone must bring idleness back.
  for (int i = 1; i < IdleTracker::kQuietPollsBeforeSleep; ++i) {
    EXPECT_FALSE(idle.Quiet(pc, now)) << "poll " << i << " after the input";
  }
  EXPECT_TRUE(idle.Quiet(pc, now)) << "idle again once the polls came without work";
}

}  // namespace
}  // namespace velm::testing
