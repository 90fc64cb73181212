// StepScript in the browser: the loops of script_bench, timed with the page's clock, built with
// the page's own flags (Asyncify included) so the figure is what the page gets. Prints one line
// a loop: "NAME STATEMENTS_PER_SECOND", the median of its rounds.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../step_script_loops.h"
#include "platform/pc.h"
#include "script/statement_reader.h"

namespace {

constexpr int kBatch = 20000;

// One batch of statements, in a function of its own that the rounds call again and again: the
// engine moves a function to its optimizing compiler only when it is entered, so a loop inside
// main would run on the quick baseline code throughout. Exported so that the optimizer keeps it.
[[gnu::noinline, gnu::used]] void StepBatch(velm::Shell& shell) {
  for (int i = 0; i < kBatch; ++i) velm::StepScript(shell);
}

// The median of a few rounds, after a warm-up that lets the engine compile the code fully
// (the browser starts WebAssembly on a quick baseline compiler).
double StatementsPerSecond(const std::vector<std::string>& lines) {
  using Clock = std::chrono::steady_clock;
  velm::Pc pc;
  velm::Shell shell(pc);
  velm::LoadStepScriptSlot(shell, lines);
  constexpr double kWarmUpSeconds = 1.5;
  constexpr double kRoundSeconds = 0.5;
  constexpr int kRounds = 5;
  const auto run = [&](double seconds) {
    long statements = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0.0;
    while (elapsed < seconds) {
      StepBatch(shell);
      statements += kBatch;
      elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return static_cast<double>(statements) / elapsed;
  };
  run(kWarmUpSeconds);
  std::array<double, kRounds> rounds{};
  for (double& round : rounds) round = run(kRoundSeconds);
  std::sort(rounds.begin(), rounds.end());
  return rounds[kRounds / 2];
}

}  // namespace

int main() {
  std::printf("BM_LetIfGotoLoop %.0f\n", StatementsPerSecond(velm::SmallStepScriptLoop()));
  std::printf("BM_LetIfGotoLoopFullTables %.0f\n",
              StatementsPerSecond(velm::FullTablesStepScriptLoop()));
  return 0;
}
