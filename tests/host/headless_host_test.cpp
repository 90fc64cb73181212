// The headless front end that is told only of the polls when something is due delivers every
// replay event and ends at its time limit at the same poll as the one told of every poll.

#include "host/headless_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/program_end.h"

namespace velm {
namespace {

// What the program can see after each poll, until the run ends (or `polls` polls).
std::vector<std::string> Observe(const std::vector<ReplayEvent>& events, double timeout,
                                 HeadlessHost::Polls mode, int polls) {
  Pc pc;
  HeadlessHost host(events, timeout, mode);
  pc.host = &host;
  std::vector<std::string> seen;
  try {
    for (int i = 0; i < polls; ++i) {
      const MouseReading mouse = pc.MouseStatus();
      seen.push_back(std::to_string(pc.clock.Elapsed()) + " " + std::to_string(mouse.x) + "," +
                     std::to_string(mouse.y) + " " + std::to_string(mouse.buttons) + " " +
                     std::to_string(pc.keyboard.Count()));
      if (i % 3 == 0) pc.ReadKey();
    }
  } catch (const ProgramEnd& end) {
    seen.push_back("end " + std::to_string(end.status) + " at " +
                   std::to_string(pc.clock.Elapsed()));
  }
  return seen;
}

ReplayEvent Event(double time, ReplayKind kind, std::string text = "", int x = 0, int y = 0) {
  ReplayEvent event;
  event.time = time;
  event.kind = kind;
  event.text = std::move(text);
  event.x = x;
  event.y = y;
  event.button = 1;
  event.hasPosition = kind == ReplayKind::Click;
  return event;
}

struct HostCase {
  std::string name;
  std::vector<ReplayEvent> events;
  double timeout = 0.0;
};

class QuietPolls : public ::testing::TestWithParam<HostCase> {};

TEST_P(QuietPolls, SeeTheSameAsEveryPoll) {
  const HostCase& c = GetParam();
  const auto every = Observe(c.events, c.timeout, HeadlessHost::Polls::Every, 4000);
  const auto whenDue = Observe(c.events, c.timeout, HeadlessHost::Polls::WhenDue, 4000);
  ASSERT_EQ(every.size(), whenDue.size());
  for (size_t i = 0; i < every.size(); ++i) ASSERT_EQ(every[i], whenDue[i]) << "poll " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Replays, QuietPolls,
    ::testing::Values(
        HostCase{"NoEvents", {}, 1e9}, HostCase{"OnlyTheLimit", {}, 0.1234},
        HostCase{"MovesKeysTextAndAClick",
                 {Event(0.0, ReplayKind::Move, "", 10, 20), Event(0.01, ReplayKind::Key, "a"),
                  Event(0.01, ReplayKind::Text, "bcd"), Event(0.05, ReplayKind::Click, "", 99, 7),
                  Event(0.2, ReplayKind::Move, "", 600, 400)},
                 1e9},
        HostCase{"LimitBeforeTheLastEvent",
                 {Event(0.03, ReplayKind::Key, "x"), Event(0.5, ReplayKind::Key, "y")},
                 0.25},
        HostCase{"Quit", {Event(0.02, ReplayKind::Quit)}, 1e9},
        // A time that is not a number never comes due; the limit still does.
        HostCase{"EventTimeNotANumber", {Event(NAN, ReplayKind::Key, "z")}, 0.2}),
    [](const ::testing::TestParamInfo<HostCase>& caseInfo) { return caseInfo.param.name; });

}  // namespace
}  // namespace velm
