/*
 * Checks a clock that yields elapsed seconds, a time of day in timer ticks, and the time and date
 * as text. A virtual clock starts at a given second and date and moves only when advanced, so
 * ticks, midnights and month ends can be hit exactly. A real clock follows the host, or holds the
 * last host time fed to it. The readings derive from the start plus the elapsed time, so the tests
 * set a start, move the clock and compare.
 */
#include "platform/devices/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>

#include "support/case_name.h"

namespace velm {
namespace {

// TIMER of a moment, in whole ticks.
float TimerAt(double secondsSinceMidnight) {
  // The cast drops the unfinished tick: 1000 s is about 18206.5 ticks, so 18206 remain and the
  // result is about 999.97. The conversion to float comes last so that results can be compared
  // exactly.
  const auto ticks = static_cast<int64_t>(secondsSinceMidnight * Clock::kTicksPerSecond);
  return static_cast<float>(static_cast<double>(ticks) * 65536.0 / 1193182.0);
}

TEST(ClockTest, VirtualClockMovesOnlyWhenTold) {
  Clock clock = Clock::Virtual(3600.0, {2024, 5, 6});
  EXPECT_TRUE(clock.IsVirtual());
  EXPECT_EQ(clock.Elapsed(), 0.0);
  EXPECT_EQ(clock.Elapsed(), 0.0);
  clock.Advance(1.5);
  EXPECT_DOUBLE_EQ(clock.Elapsed(), 1.5);
  // This sets the elapsed time itself and does not add to it: the result is 10, not 11.5.
  clock.AdvanceTo(10.0);
  EXPECT_DOUBLE_EQ(clock.Elapsed(), 10.0);
}

TEST(ClockTest, ElapsedNeverGoesBack) {
  Clock clock = Clock::Virtual(0.0, {});
  clock.AdvanceTo(5.0);
  clock.AdvanceTo(2.0);
  clock.Advance(-3.0);
  // NaN compares false with everything, so a plain test for "earlier than now" would not stop it.
  clock.Advance(std::nan(""));
  clock.AdvanceTo(std::nan(""));
  clock.AdvanceTo(std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(clock.Elapsed(), 5.0);
}

// The page's clock: the host time fed at its polls, held between them, never going back; the
// timer reads it in whole ticks as ever. A virtual clock takes no feeding.
TEST(ClockTest, AFedRealClockGivesTheTimeFedAndHoldsItBetweenFeeds) {
  using Steady = std::chrono::steady_clock;
  // The clock takes its own start somewhere between these two readings. Fed with start + 2.5 s, it
  // must show at least 2.5 s, and at most 2.5 s plus the gap between the readings.
  const Steady::time_point before = Steady::now();
  Clock clock = Clock::Real(100.0);
  const Steady::time_point start = Steady::now();
  clock.FeedRealTime(start + std::chrono::milliseconds(2500));
  const double fed = clock.Elapsed();
  EXPECT_GE(fed, 2.5);
  EXPECT_LE(fed, 2.5 + std::chrono::duration<double>(start - before).count());
  EXPECT_EQ(clock.Elapsed(), fed) << "held until the next feed";
  EXPECT_EQ(clock.TimerSeconds(), TimerAt(100.0 + fed));
  clock.FeedRealTime(start);  // earlier than the last feed
  EXPECT_EQ(clock.Elapsed(), fed);
  clock.FeedRealTime(start + std::chrono::seconds(4));
  // The feeds lie 1.5 s apart; 1.4 leaves room for rounding.
  EXPECT_GT(clock.Elapsed(), fed + 1.4);

  Clock virtualClock = Clock::Virtual(0.0, {});
  virtualClock.FeedRealTime(Steady::now() + std::chrono::seconds(9));
  EXPECT_EQ(virtualClock.Elapsed(), 0.0);
}

TEST(ClockTest, TimerSecondsComesInWholeTicks) {
  Clock clock = Clock::Virtual(1000.0, {});
  for (int i = 0; i < 200; ++i) {
    const double now = 1000.0 + clock.Elapsed();
    EXPECT_EQ(clock.TimerSeconds(), TimerAt(now)) << now;
    const double ticks = clock.TimerSeconds() * 1193182.0 / 65536.0;
    EXPECT_NEAR(ticks, std::round(ticks), 0.01);
    // About a quarter of a tick, so a tick is read several times and its borders are met at
    // changing distances.
    clock.Advance(0.0137);
  }
}

TEST(ClockTest, TimerAdvancesAboutEighteenTimesASecond) {
  Clock clock = Clock::Virtual(0.0, {});
  int changes = 0;
  float last = clock.TimerSeconds();
  for (int i = 0; i < 10000; ++i) {
    clock.Advance(0.001);
    if (clock.TimerSeconds() != last) ++changes;
    last = clock.TimerSeconds();
  }
  // Ten seconds hold about 182.07 ticks; one more or less is allowed for the rounding of the
  // steps.
  EXPECT_GE(changes, 181);
  EXPECT_LE(changes, 183);
}

TEST(ClockTest, TimerWrapsToZeroAtMidnightAndTheDateRolls) {
  Clock clock = Clock::Virtual(86399.0, {2023, 6, 14});
  EXPECT_EQ(clock.TimeString(), "23:59:59");
  EXPECT_EQ(clock.DateString(), "06-14-2023");
  // A tick lasts about 0.055 s, so the timer may lag behind the true time by just under 0.06.
  EXPECT_NEAR(clock.TimerSeconds(), 86399.0, 0.06);
  clock.Advance(0.95);  // 23:59:59.95: still the old day, at its last tick
  EXPECT_LT(clock.TimerSeconds(), 86400.0f);
  EXPECT_GT(clock.TimerSeconds(), 86399.7f);
  EXPECT_EQ(clock.DateString(), "06-14-2023");
  clock.Advance(0.1);  // 00:00:00.05
  EXPECT_LT(clock.TimerSeconds(), 0.06f);
  EXPECT_EQ(clock.TimeString(), "00:00:00");
  EXPECT_EQ(clock.DateString(), "06-15-2023");
  clock.Advance(3600.0);
  EXPECT_NEAR(clock.TimerSeconds(), 3600.05, 0.06);
  EXPECT_EQ(clock.TimeString(), "01:00:00");
}

TEST(ClockTest, TimerStaysBelowOneDayRightUpToMidnight) {
  Clock clock = Clock::Virtual(86399.5, {});
  // 499 steps of a millisecond end at 86399.999, the last moment before midnight.
  for (int i = 0; i < 499; ++i) {
    clock.Advance(0.001);
    EXPECT_LT(clock.TimerSeconds(), 86400.0f);
    EXPECT_GE(clock.TimerSeconds(), 86399.0f);
  }
  // The last tick of the day: 0x1800AF.
  EXPECT_FLOAT_EQ(clock.TimerSeconds(),
                  static_cast<float>((Clock::kTicksPerDay - 1) * 65536.0 / 1193182.0));
}

// A start date, and the texts expected just before and just after the next midnight.
struct DateRoll {
  CalendarDate before;
  const char* today;
  const char* tomorrow;
};

class DateRollTest : public ::testing::TestWithParam<DateRoll> {};

TEST_P(DateRollTest, RollsToTheNextDayAtMidnight) {
  const DateRoll& c = GetParam();
  // A tenth of a second before midnight; the step of 0.2 s ends a tenth after it.
  Clock clock = Clock::Virtual(86399.9, c.before);
  EXPECT_EQ(clock.DateString(), c.today);
  clock.Advance(0.2);
  EXPECT_EQ(clock.DateString(), c.tomorrow);
}

// The February cases cover the leap year rule: 2024 divides by 4 and 2000 by 400, so they have a
// 29th; 2100 and 1900 divide by 100 but not by 400, so they do not.
INSTANTIATE_TEST_SUITE_P(MonthAndYearEnds, DateRollTest,
                         ::testing::Values(DateRoll{{2023, 6, 14}, "06-14-2023", "06-15-2023"},
                                           DateRoll{{2023, 4, 30}, "04-30-2023", "05-01-2023"},
                                           DateRoll{{2023, 1, 31}, "01-31-2023", "02-01-2023"},
                                           DateRoll{{1999, 12, 31}, "12-31-1999", "01-01-2000"},
                                           DateRoll{{2024, 2, 28}, "02-28-2024", "02-29-2024"},
                                           DateRoll{{2024, 2, 29}, "02-29-2024", "03-01-2024"},
                                           DateRoll{{2023, 2, 28}, "02-28-2023", "03-01-2023"},
                                           DateRoll{{2000, 2, 28}, "02-28-2000", "02-29-2000"},
                                           DateRoll{{2100, 2, 28}, "02-28-2100", "03-01-2100"},
                                           DateRoll{{1900, 2, 28}, "02-28-1900", "03-01-1900"}),
                         [](const auto& testCase) {
                           std::string name = testCase.param.today;
                           // GoogleTest allows no dashes in the name of a test case.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(ClockTest, ManyDaysLaterTheTimeOfDayRepeats) {
  Clock clock = Clock::Virtual(45296.0, {2024, 12, 30});  // 12:34:56
  clock.Advance(3 * Clock::kSecondsPerDay);
  EXPECT_EQ(clock.DateString(), "01-02-2025");
  EXPECT_EQ(clock.TimeString(), "12:34:56");
  // 2025 has 365 days, so 366 days after 2 January 2025 is 3 January 2026.
  clock.Advance(366 * Clock::kSecondsPerDay);
  EXPECT_EQ(clock.DateString(), "01-03-2026");
}

// TIMER keeps the tick it read last; a clock read all along must agree with one read for the
// first time at the same moment, across tick boundaries and midnight.
TEST(ClockTest, TimerReadOftenAgreesWithATimerReadOnce) {
  // The last two starts lie a hair before midnight and a hair after a full hour, where rounding is
  // most likely to pick the wrong tick or day.
  for (const double start : {0.0, 12.0 * 3600.0, 86399.9, 86400.0 - 1e-7, 3600.0 + 1e-9}) {
    Clock often = Clock::Virtual(start, {});
    double elapsed = 0.0;
    for (int i = 0; i < 30000; ++i) {
      const double step = (i % 7 == 0) ? 0.05493 : 0.0001;  // about a tick, or one poll
      often.Advance(step);
      // Summed in the same steps as the clock that is read often, so both reach the same moment.
      elapsed += step;
      Clock once = Clock::Virtual(start, {});
      once.Advance(elapsed);
      ASSERT_EQ(often.TimerSeconds(), once.TimerSeconds()) << start << " + " << elapsed;
    }
  }
}

TEST(ClockTest, TimeStringHasLeadingZeros) {
  // One hour, one minute and 1.5 seconds; the half second is cut off, not rounded up.
  Clock clock = Clock::Virtual(3661.5, {2001, 2, 3});
  EXPECT_EQ(clock.TimeString(), "01:01:01");
  EXPECT_EQ(clock.DateString(), "02-03-2001");
}

TEST(ClockTest, ImpossibleStartDatesArePulledIntoRange) {
  // A day past the end of its month becomes the last day of that month, by leap year; month 13
  // becomes 12, day 0 becomes 1, and a negative start becomes midnight.
  EXPECT_EQ(Clock::Virtual(0.0, {2023, 2, 31}).DateString(), "02-28-2023");
  EXPECT_EQ(Clock::Virtual(0.0, {2024, 2, 30}).DateString(), "02-29-2024");
  EXPECT_EQ(Clock::Virtual(0.0, {2023, 13, 0}).DateString(), "12-01-2023");
  EXPECT_EQ(Clock::Virtual(-5.0, {}).TimeString(), "00:00:00");
}

TEST(ClockTest, RealClockStartsAtTheGivenTimeOnTheHostsDate) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char today[16];
  std::strftime(today, sizeof today, "%m-%d-%Y", &local);

  Clock clock = Clock::Real(7200.0);
  EXPECT_FALSE(clock.IsVirtual());
  EXPECT_NEAR(clock.TimerSeconds(), 7200.0, 0.5);
  EXPECT_EQ(clock.TimeString().substr(0, 5), "02:00");
  EXPECT_EQ(clock.DateString(), today);  // 2 a.m. of the host's day
  clock.Advance(100.0);                  // a real clock is not pushed around
  // Had the 100 seconds been added, this would be at least 100.
  EXPECT_LT(clock.Elapsed(), 50.0);
}

TEST(ClockTest, RealClockFollowsTheHostsTimeOfDay) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const double host = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  const Clock clock = Clock::Real();
  double difference = std::fabs(clock.TimerSeconds() - host);
  // If midnight falls between the two readings, they differ by almost a day: 86399 against 0.5
  // gives 86398.5, which this turns into 1.5.
  difference = std::fmin(difference, Clock::kSecondsPerDay - difference);  // around midnight
  EXPECT_LT(difference, 2.0);
  const double before = clock.Elapsed();
  EXPECT_GE(clock.Elapsed(), before);
}

}  // namespace
}  // namespace velm
