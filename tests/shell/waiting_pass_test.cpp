// Passes whose script only waits ("sleep", "input" with no key) do no work, so a front end on the
// real clock may sleep through them as on the idle desktop; a script that computes never lets it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/idle_pacing.h"
#include "platform/host.h"
#include "script/launcher.h"
#include "shell/main_loop.h"
#include "shell/shell.h"
#include "support/desk_shell_test.h"

namespace velm::testing {
namespace {

// Asks the window's idle tracker at every poll whether the program counts as idle.
class IdleWatch : public Host {
 public:
  void Poll(Pc& pc) override {
    ++polls;
    if (idle.Quiet(pc, std::chrono::steady_clock::now())) ++quietPolls;
  }
  void Wait(Pc& pc, double deadline, bool breakOnKey) override {
    (void)breakOnKey;
    pc.clock.AdvanceTo(deadline);
  }
  IdleTracker idle;
  int polls = 0;
  int quietPolls = 0;
};

struct WaitCase {
  const char* name;
  std::vector<std::string> lines;
  bool idle;  // whether the passes after the first few count as idle
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.name;
}

class WaitingPassTest : public DeskShellTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitingPassTest, OnlyWaitingPassesCountAsIdle) {
  std::vector<std::string> lines{"rem Velm_file waits", "newwin 0 40 60 W"};
  lines.insert(lines.end(), GetParam().lines.begin(), GetParam().lines.end());
  drive.WriteLines("desk/w.BAS", lines);
  shell.windows[0].width = 639;
  shell.windows[0].height = 479;
  EnterMainLoop(shell);
  LaunchFile(shell, "C:\\desk\\w.BAS");
  for (int i = 0; i < 20; ++i) MainLoopPass(shell);  // the window, the prompt, the first blink
  IdleWatch watch;
  pc.host = &watch;
  const int16_t counter = shell.scripts[1].programCounter;
  for (int i = 0; i < 200; ++i) MainLoopPass(shell);
  pc.host = nullptr;
  ASSERT_GE(watch.polls, 400);
  if (GetParam().idle) {
    EXPECT_EQ(shell.scripts[1].programCounter, counter) << "the statement still waits";
    EXPECT_GE(watch.quietPolls, watch.polls - IdleTracker::kQuietPollsBeforeSleep);
  } else {
    EXPECT_EQ(watch.quietPolls, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, WaitingPassTest,
    ::testing::Values(WaitCase{"Sleep", {"sleep 60", "end"}, true},
                      WaitCase{"Input", {"dim a$", "input \"Name\" a$", "end"}, true},
                      WaitCase{"Counting", {"dim n%", "top", "let n% inc 1", "goto top"}, false},
                      WaitCase{"SleepZeroInALoop", {"top", "sleep 0", "goto top"}, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace velm::testing
