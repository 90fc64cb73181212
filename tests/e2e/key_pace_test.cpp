// Keys typed at a steady pace while a script reads them: each key goes into the keyboard's
// buffer at its own moment, as a typist puts it there (a full buffer drops it). An inkey$ right
// after a silent foreground "play" sees every key at 5 and at 10 keys a second; a loop without
// the pause misses most of them; "input" takes a key every 0.4 s, so a long type-ahead
// overflows the buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture_drive.h"
#include "support/scenario_state.h"

namespace velm::testing {
namespace {

constexpr int kKeys = 50;
constexpr double kFirstKey = 16.0;

struct PaceCase {
  const char* name;
  std::vector<std::string> script;  // counts keys in seen%, or collects them in t$
  int keysPerSecond;
  int fewestLost;
  int mostLost;
};

void PrintTo(const PaceCase& c, std::ostream* out) {
  *out << c.name;
}

const std::vector<std::string> kPlainLoop = {
    "rem Velm_file keys", "newwin 0 100 100 Keys", "dim k$",    "dim seen%", "poll",
    "inkey$ k$",          "if k$ = \"\"",          "goto poll", "end_if",    "let seen% inc 1",
    "goto poll"};
const std::vector<std::string> kPausedLoop = {"rem Velm_file keys",
                                              "newwin 0 100 100 Keys",
                                              "dim k$",
                                              "dim seen%",
                                              "poll",
                                              "play MF T255 P32",
                                              "inkey$ k$",
                                              "if k$ = \"\"",
                                              "goto poll",
                                              "end_if",
                                              "let seen% inc 1",
                                              "goto poll"};
const std::vector<std::string> kTypeAhead = {"rem Velm_file keys", "newwin 0 100 100 Keys",
                                             "dim t$", "input \"Text\" t$", "sleep 100"};

class KeyPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(KeyPace, LosesWhatTheManualSays) {
  const PaceCase& c = GetParam();
  FixtureDrive drive;
  drive.WriteStandard();
  drive.WriteLines("system/boot.BAS", c.script);
  const double gap = 1.0 / c.keysPerSecond;
  ShellRun run(drive.Root(), std::to_string(kFirstKey + kKeys * gap + 30.0) + " quit\n");
  int typed = 0;
  run.SetProbe([&](Pc& pc, Shell&) {
    while (typed < kKeys && pc.clock.Elapsed() >= kFirstKey + typed * gap) {
      pc.keyboard.Push("a");
      ++typed;
    }
  });
  ASSERT_EQ(run.Run(), 0);
  ASSERT_EQ(typed, kKeys);
  const int seen = c.script == kTypeAhead ? static_cast<int>(StrVariable(run.shell(), "t$").size())
                                          : IntVariable(run.shell(), "seen%");
  EXPECT_GE(kKeys - seen, c.fewestLost) << seen << " of " << kKeys << " seen";
  EXPECT_LE(kKeys - seen, c.mostLost) << seen << " of " << kKeys << " seen";
}

INSTANTIATE_TEST_SUITE_P(
    Typing, KeyPace,
    ::testing::Values(PaceCase{"paused_loop_at_5", kPausedLoop, 5, 0, 0},
                      PaceCase{"paused_loop_at_10", kPausedLoop, 10, 0, 0},
                      PaceCase{"plain_loop_at_5", kPlainLoop, 5, 30, 45},
                      PaceCase{"plain_loop_at_10", kPlainLoop, 10, 30, 45},
                      // 0.4 s a key: 2.5 keys a second, and 15 wait in the buffer.
                      PaceCase{"type_ahead_at_5", kTypeAhead, 5, 8, 14},
                      PaceCase{"type_ahead_at_10", kTypeAhead, 10, 19, 25}),
    [](const ::testing::TestParamInfo<PaceCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace velm::testing
