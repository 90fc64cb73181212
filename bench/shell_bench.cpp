// The main loop's cost per pass and the headless start-up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/headless_host.h"
#include "host/velm_run.h"
#include "platform/program_end.h"
#include "shell/main_loop.h"
#include "shell/shell.h"
#include "shell/trace_log.h"
#include "support/fixture_drive.h"

namespace {

// state.range(0): with the headless front end and its replay (1) or without a front end (0).
void BM_MainLoopPassIdle(benchmark::State& state) {
  velm::Pc pc;
  velm::HeadlessHost host({}, 1e12);
  if (state.range(0) == 1) pc.host = &host;
  pc.SetScreenMode(12);
  velm::Shell shell(pc);
  shell.windows[0].width = 639;
  shell.windows[0].height = 479;
  velm::EnterMainLoop(shell);
  for (auto _ : state) velm::MainLoopPass(shell);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainLoopPassIdle)->Arg(0)->Arg(1);

// A pass that runs one statement of a small loop. state.range(0): tracing off (0), or on into a
// file that drops what it gets, /dev/null (1). Off, the trace costs one test of a pointer per
// statement.
void BM_MainLoopPassScript(benchmark::State& state) {
  velm::Pc pc;
  pc.SetScreenMode(12);
  velm::Shell shell(pc);
  shell.windows[0].width = 639;
  shell.windows[0].height = 479;
  const std::vector<std::string> lines = {"rem Velm_file", "dim i%",     "top",    "let i% inc 1",
                                          "if i% > 1000",  "let i% = 0", "end_if", "goto top"};
  velm::ScriptSlot& slot = shell.scripts[1];
  for (size_t i = 0; i < lines.size(); ++i) slot.lines.Set(i, lines[i]);
  slot.lineCount = static_cast<int16_t>(lines.size());
  shell.CurrentSlot = 1;
  shell.ScriptCount = 1;
  std::ofstream discard("/dev/null");
  velm::TraceLog log(discard, UINT64_MAX);
  if (state.range(0) == 1) shell.trace = &log;
  velm::EnterMainLoop(shell);
  for (auto _ : state) velm::MainLoopPass(shell);
  if (state.iterations() >= 8 && shell.scripts[1].programCounter < 2)
    state.SkipWithError("the loop did not run");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainLoopPassScript)->Arg(0)->Arg(1);

void BM_HeadlessStartupToFirstPass(benchmark::State& state) {
  velm::testing::FixtureDrive drive;
  drive.WriteStandard();
  for (auto _ : state) {
    velm::testing::ShellRun run(drive.Root(), "");
    bool inLoop = false;
    run.SetProbe([&](velm::Pc&, velm::Shell& shell) {
      if (!inLoop && shell.SystemVariables.count == 2) {
        inLoop = true;
        throw velm::ProgramEnd{0, ""};
      }
    });
    benchmark::DoNotOptimize(run.Run());
  }
}
BENCHMARK(BM_HeadlessStartupToFirstPass)->Unit(benchmark::kMillisecond);

}  // namespace
