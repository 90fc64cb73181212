// Statements a second through StepScript: a loop of "let", "if" and "goto" as scripts write it.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/pc.h"
#include "script/statement_reader.h"
#include "shell/shell.h"
#include "step_script_loops.h"

namespace velm {
namespace {

void RunLoop(benchmark::State& state, const std::vector<std::string>& lines) {
  Pc pc;
  Shell shell(pc);
  LoadStepScriptSlot(shell, lines);
  for (auto _ : state) StepScript(shell);
  if (shell.scripts[1].programCounter >= static_cast<int16_t>(lines.size())) {
    state.SkipWithError("the loop left its lines");
  }
  state.SetItemsProcessed(state.iterations());
}

// Few variables: the usual small script.
void BM_LetIfGotoLoop(benchmark::State& state) {
  RunLoop(state, SmallStepScriptLoop());
}
BENCHMARK(BM_LetIfGotoLoop);

// The longest variable and label searches a script can ask for.
void BM_LetIfGotoLoopFullTables(benchmark::State& state) {
  RunLoop(state, FullTablesStepScriptLoop());
}
BENCHMARK(BM_LetIfGotoLoopFullTables);

void BM_NthToken(benchmark::State& state) {
  const std::string line = "circle 100,100, 50, 4, 1";
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NthToken(line, 1 + (n++ % 7)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NthToken);

}  // namespace
}  // namespace velm
