#include "platform/devices/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace velm {

namespace {

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[std::clamp(month, 1, 12) - 1];
}

// A date that exists: out-of-range parts are pulled into range.
CalendarDate ValidDate(CalendarDate date) {
  date.year = std::clamp(date.year, 1, 9999);
  date.month = std::clamp(date.month, 1, 12);
  date.day = std::clamp(date.day, 1, DaysInMonth(date.year, date.month));
  return date;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(CalendarDate date) {
  const int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (date.month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CalendarDate CivilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  CalendarDate date;
  date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  date.year = static_cast<int>(yoe + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

double TicksToSeconds(int64_t ticks) {
  return static_cast<double>(ticks) * 65536.0 / 1193182.0;
}

}  // namespace

Clock Clock::Virtual(double startSeconds, CalendarDate date) {
  Clock clock;
  clock.virtual_ = true;
  clock.startSeconds_ = std::isfinite(startSeconds) && startSeconds > 0.0 ? startSeconds : 0.0;
  clock.startDate_ = ValidDate(date);
  return clock;
}

Clock Clock::Real(double startSeconds) {
  Clock clock;
  clock.virtual_ = false;
  const auto wall = std::chrono::system_clock::now();
  clock.realStart_ = std::chrono::steady_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(wall);
  std::tm local{};
  localtime_r(&whole, &local);
  clock.startDate_ = ValidDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
  if (std::isfinite(startSeconds) && startSeconds >= 0.0) {
    clock.startSeconds_ = startSeconds;
  } else {
    const double fraction =
        std::chrono::duration<double>(wall - std::chrono::system_clock::from_time_t(whole)).count();
    clock.startSeconds_ = local.tm_hour * 3600.0 + local.tm_min * 60.0 +
                          std::min(local.tm_sec, 59) + std::clamp(fraction, 0.0, 0.999999);
  }
  return clock;
}

double Clock::RealElapsed() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart_).count();
}

void Clock::FeedRealTime(std::chrono::steady_clock::time_point now) {
  if (virtual_) return;
  fed_ = true;
  fedElapsed_ = std::max(fedElapsed_, std::chrono::duration<double>(now - realStart_).count());
}

void Clock::AdvanceTo(double elapsed) {
  if (virtual_ && std::isfinite(elapsed) && elapsed > virtualElapsed_) virtualElapsed_ = elapsed;
}

// Days stay aligned with the calendar: the tick count runs from 0 at each midnight and, as the
// BIOS count never reaches 0x1800B0, holds at the last tick for the day's final fraction of a
// second.
Clock::DayTick Clock::DayAndTick(double elapsed) const {
  const double total = startSeconds_ + elapsed;
  const double day = std::floor(total / kSecondsPerDay);
  const double sinceMidnight = total - day * kSecondsPerDay;
  const auto tick = std::clamp(static_cast<int64_t>(sinceMidnight * kTicksPerSecond), int64_t{0},
                               kTicksPerDay - 1);
  return {static_cast<int64_t>(day), tick};
}

int64_t Clock::Ticks() const {
  const DayTick now = DayAndTick(Elapsed());
  return now.day * kTicksPerDay + now.tick;
}

// The tick count never goes back as Elapsed() grows, so when the clock gives the same tick at
// `elapsed` and at a moment shortly before the next tick is due, it gives it at every moment
// between: that stretch is kept. Where rounding makes the check fail, only `elapsed` is kept.
float Clock::ReadTimer(double elapsed) const {
  const DayTick now = DayAndTick(elapsed);
  tickSeconds_ = static_cast<float>(TicksToSeconds(now.tick));
  tickFrom_ = elapsed;
  tickUntil_ = elapsed;
  const double nextTick = static_cast<double>(now.day) * kSecondsPerDay +
                          static_cast<double>(now.tick + 1) / kTicksPerSecond - startSeconds_;
  const double nextDay = static_cast<double>(now.day + 1) * kSecondsPerDay - startSeconds_;
  const double until = std::min(nextTick, nextDay) - 1e-6;
  if (until > elapsed) {
    const DayTick there = DayAndTick(until);
    if (there.day == now.day && there.tick == now.tick) tickUntil_ = until;
  }
  return tickSeconds_;
}

std::string Clock::DateString() const {
  const CalendarDate date = CivilFromDays(DaysFromCivil(startDate_) + Ticks() / kTicksPerDay);
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year % 10000);
  return text;
}

// To the second, as the real-time clock keeps it: a whole tick can end up to 55 ms before the
// second it belongs to, which would show 02:00:00 as 01:59:59.
std::string Clock::TimeString() const {
  const double total = startSeconds_ + Elapsed();
  const double day = std::floor(total / kSecondsPerDay);
  const auto seconds =
      std::clamp(static_cast<int64_t>(total - day * kSecondsPerDay), int64_t{0}, int64_t{86399});
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

}  // namespace velm
