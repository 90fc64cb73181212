// Statements a second through StepScript: a loop of "let", "if" and "goto" as scripts write it.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/pc.h"
#include "script/statement_reader.h"
#include "shell/shell.h"

namespace velm {
namespace {

void LoadSlot(Shell& shell, const std::vector<std::string>& lines) {
  ScriptSlot& slot = shell.scripts[1];
  for (size_t i = 0; i < lines.size(); ++i) slot.lines[i] = lines[i];
  slot.lineCount = static_cast<int16_t>(lines.size());
  slot.programCounter = 0;
  shell.CurrentSlot = 1;
  shell.ScriptCount = 1;
}

void RunLoop(benchmark::State& state, const std::vector<std::string>& lines) {
  Pc pc;
  Shell shell(pc);
  LoadSlot(shell, lines);
  for (auto _ : state) StepScript(shell);
  if (shell.scripts[1].programCounter >= static_cast<int16_t>(lines.size())) {
    state.SkipWithError("the loop left its lines");
  }
  state.SetItemsProcessed(state.iterations());
}

// Few variables: the usual small script.
void BM_LetIfGotoLoop(benchmark::State& state) {
  RunLoop(state, {"rem Velm_file", "dim i%", "dim n%", "dim s$", "top", "let i% inc 1",
                  "let n% = i% + 3", "if i% > 1000", "let i% = 0", "end_if", "if n% = 5 then",
                  "let s$ = \"five\"", "end_if", "let n% = n% - i%", "goto top"});
}
BENCHMARK(BM_LetIfGotoLoop);

// Every integer slot taken and the loop at the bottom of a full line table: the longest
// variable and label searches a script can ask for.
void BM_LetIfGotoLoopFullTables(benchmark::State& state) {
  std::vector<std::string> lines{"rem Velm_file"};
  for (int i = 1; i <= 13; ++i) lines.push_back("dim v" + std::to_string(i) + "%");
  lines.push_back("dim i%");
  lines.push_back("dim n%");
  while (lines.size() < 50) lines.push_back("rem filler line " + std::to_string(lines.size()));
  lines.push_back("top");
  for (const char* line : {"let i% inc 1", "let n% = i% + v13%", "if i% > 1000", "let i% = 0",
                           "end_if", "if n% = v1% then", "end_if", "goto top"}) {
    lines.push_back(line);
  }
  RunLoop(state, lines);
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
