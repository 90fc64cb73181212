// The --trace log of a script that sleeps a minute, headless: its size (a sleeping statement is
// written once with its count of passes) and the main loop's passes a second of virtual time.
// The same run in the window is BM_TraceOfASleepInWindow in window_bench.

#include <benchmark/benchmark.h>

#include <sstream>

#include "shell/trace_log.h"
#include "support/fixture_drive.h"

namespace velm {
namespace {

void BM_TraceOfASleepHeadless(benchmark::State& state) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  drive.WriteLines("system/boot.BAS", {"rem Velm_file sleeper", "sleep 60", "end"});
  for (auto _ : state) {
    testing::ShellRun run(drive.Root(), "80 quit\n");
    std::ostringstream out;
    TraceLog log(out, TraceLog::kDefaultLimit);
    run.shell().trace = &log;
    if (run.Run() != 0) return state.SkipWithError("the run failed");
    run.shell().trace = nullptr;
    state.counters["trace_bytes"] = static_cast<double>(out.str().size());
  }
}
BENCHMARK(BM_TraceOfASleepHeadless)->Iterations(3)->Unit(benchmark::kMillisecond);

// A loop without waits, headless: the statements (one a pass) it runs in a second of virtual
// time. In the window the same loop runs as fast as the machine goes (BM_Script100kStatements-
// InWindow in window_bench).
void BM_PassesPerVirtualSecondHeadless(benchmark::State& state) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  drive.WriteLines("system/boot.BAS",
                   {"rem Velm_file counter", "dim n%", "top", "let n% inc 1", "goto top"});
  for (auto _ : state) {
    testing::ShellRun run(drive.Root(), "30 quit\n");
    uint64_t workAt20 = 0;
    uint64_t workAt25 = 0;
    run.SetProbe([&](Pc& pc, Shell&) {
      if (workAt20 == 0 && pc.clock.Elapsed() >= 20.0) workAt20 = pc.work;
      if (workAt25 == 0 && pc.clock.Elapsed() >= 25.0) workAt25 = pc.work;
    });
    if (run.Run() != 0) return state.SkipWithError("the run failed");
    state.counters["passes_per_virtual_second"] = static_cast<double>(workAt25 - workAt20) / 5.0;
  }
}
BENCHMARK(BM_PassesPerVirtualSecondHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velm
