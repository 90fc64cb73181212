// MainLoopPasses runs the passes in which only the running script computes without the reads
// whose results are known. Each case sets up two like machines, runs one a pass at a time and
// the other through MainLoopPasses, and compares what they hold: the shell's tables, video
// memory, the clock to the last bit, the work counted, the pointer's last place and the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless_host.h"
#include "host/state_dump.h"
#include "script/launcher.h"
#include "shell/main_loop.h"
#include "shell/shell.h"
#include "shell/trace_log.h"
#include "support/fixture_drive.h"

namespace velm::testing {
namespace {

// The shell as `velm --headless` runs it (the front end hands on only the polls it has due, the
// saver on with five minutes), with a script launched from a file on the desktop.
struct Machine {
  explicit Machine(const std::vector<std::string>& lines) {
    drive.WriteStandard();
    drive.WriteLines("run.bas", lines);
    pc.dos.MapDrive('C', drive.Root());
    pc.host = &host;
    host.SetShell(&shell);
    pc.SetScreenMode(12);
    shell.windows[0].width = 639;
    shell.windows[0].height = 479;
    shell.saverSwitch = 1;
    shell.idleTime = 300;
    shell.idleStart = pc.TimerSeconds();
    EnterMainLoop(shell);
    LaunchFile(shell, "C:\\run.bas");
  }
  ~Machine() {
    shell.trace = nullptr;
    pc.host = nullptr;
  }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  FixtureDrive drive;
  Pc pc;
  HeadlessHost host{{}, 1e12, HeadlessHost::Polls::WhenDue};
  Shell shell{pc};
  std::ostringstream traced;
  TraceLog trace{traced, TraceLog::kDefaultLimit};
};

struct QuietCase {
  const char* name;
  std::vector<std::string> lines;
  std::function<void(Machine&)> setup;  // before the first pass
  uint64_t passes;
  uint64_t chunk;  // passes per MainLoopPasses call
  // On the machine run a pass at a time: the case did what it is about.
  std::function<void(const Machine&)> check;
};

const std::vector<std::string> kCount = {"rem Velm_file count", "dim n%", "top", "let n% inc 1",
                                         "goto top"};

// Where two texts first differ, to point at the field instead of printing both whole.
std::string FirstDifference(const std::string& a, const std::string& b) {
  const auto at = static_cast<size_t>(
      std::mismatch(a.begin(),
                    a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())),
                    b.begin())
          .first -
      a.begin());
  const size_t from = at < 60 ? 0 : at - 60;
  return "at " + std::to_string(at) + ":\n  " + a.substr(from, 120) + "\n  " + b.substr(from, 120);
}

void ExpectAlike(Machine& whole, Machine& quiet) {
  const std::string wholeState = StateJson(whole.shell, whole.pc);
  const std::string quietState = StateJson(quiet.shell, quiet.pc);
  EXPECT_TRUE(quietState == wholeState) << FirstDifference(wholeState, quietState);
  EXPECT_EQ(std::bit_cast<uint64_t>(quiet.pc.clock.Elapsed()),
            std::bit_cast<uint64_t>(whole.pc.clock.Elapsed()))
      << quiet.pc.clock.Elapsed() - whole.pc.clock.Elapsed();
  EXPECT_EQ(quiet.pc.work, whole.pc.work);
  EXPECT_EQ(quiet.shell.previousX, whole.shell.previousX);
  EXPECT_EQ(quiet.shell.previousY, whole.shell.previousY);
  EXPECT_TRUE(quiet.pc.vga.Pixels() == whole.pc.vga.Pixels()) << "video memory differs";
  whole.trace.Finish(whole.pc.clock.Elapsed());
  quiet.trace.Finish(quiet.pc.clock.Elapsed());
  EXPECT_TRUE(quiet.traced.str() == whole.traced.str())
      << FirstDifference(whole.traced.str(), quiet.traced.str());
}

class QuietPassTest : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietPassTest, LeaveTheMachineAsPassesOneByOne) {
  const QuietCase& c = GetParam();
  Machine whole(c.lines);
  Machine quiet(c.lines);
  ASSERT_EQ(whole.shell.CurrentSlot, 1) << "the script did not load";
  if (c.setup) {
    c.setup(whole);
    c.setup(quiet);
  }
  for (uint64_t i = 0; i < c.passes; ++i) MainLoopPass(whole.shell);
  for (uint64_t left = c.passes; left > 0;) {
    const uint64_t passes = std::min(left, c.chunk);
    MainLoopPasses(quiet.shell, passes);
    left -= passes;
  }
  if (c.check) c.check(whole);
  ExpectAlike(whole, quiet);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuietPassTest,
    ::testing::Values(
        QuietCase{"Counting",
                  kCount,
                  {},
                  20000,
                  20000,
                  [](const Machine& m) { EXPECT_GT(m.shell.scripts[1].intValues[1], 6000); }},
        // Each call ends after its own count of passes, not one more or less.
        QuietCase{"InCallsOfSevenPasses", kCount, {}, 2000, 7, {}},
        // The script halts on its empty line: nothing after it runs, its counter stays.
        QuietCase{
            "HaltingOnAnEmptyLine",
            {"rem Velm_file halt", "dim n%", "let n% inc 1", "let n% inc 1", "", "let n% = 99"},
            {},
            50,
            50,
            [](const Machine& m) { EXPECT_EQ(m.shell.scripts[1].intValues[1], 2); }},
        // The slot the shell still names was freed: its lines stay in the table, unrun.
        QuietCase{"AFreedSlotsLinesStayUnrun", kCount,
                  [](Machine& m) { m.shell.scripts[1].lineCount = 0; }, 50, 50,
                  [](const Machine& m) { EXPECT_EQ(m.pc.work, 0u); }},
        // The first pass reads the pointer's new place, and the call ends before the front end
        // has anything due: the passes after it start from there.
        QuietCase{"ThePointerMovedBeforeTheFirstPass", kCount,
                  [](Machine& m) { m.pc.mouse.MoveTo(100, 100); }, 100, 100,
                  [](const Machine& m) { EXPECT_EQ(m.shell.previousX, 100); }},
        // A button held on the desktop is a press on every pass (a beep and a short wait).
        QuietCase{"AButtonHeldOnTheDesktop", kCount,
                  [](Machine& m) {
                    m.pc.mouse.MoveTo(600, 440);
                    m.pc.mouse.SetButtons(1);
                  },
                  40, 40, [](const Machine& m) { EXPECT_GT(m.pc.clock.Elapsed(), 40 * 0.3); }},
        // A key read by the first pass stays the last key of that pass only.
        QuietCase{"AKeyBeforeTheFirstPass", kCount,
                  [](Machine& m) { ASSERT_TRUE(m.pc.keyboard.Push("a")); }, 500, 500,
                  [](const Machine& m) { EXPECT_EQ(m.shell.lastKey, ""); }},
        // Every statement is traced, as a pass at a time traces it.
        QuietCase{"Traced", kCount, [](Machine& m) { m.shell.trace = &m.trace; }, 500, 500,
                  [](const Machine& m) { EXPECT_NE(m.traced.str(), ""); }},
        // With a second of idle time the saver starts while the script counts.
        QuietCase{"TheSaverStarts", kCount, [](Machine& m) { m.shell.idleTime = 1; }, 5000, 5000,
                  [](const Machine& m) { EXPECT_EQ(m.shell.CurrentSlot, 2); }}),
    [](const ::testing::TestParamInfo<QuietCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace velm::testing
