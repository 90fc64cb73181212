// The main loop's cost per pass and the headless start-up.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "host/headless_host.h"
#include "host/velm_run.h"
#include "platform/program_end.h"
#include "shell/main_loop.h"
#include "shell/shell.h"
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
