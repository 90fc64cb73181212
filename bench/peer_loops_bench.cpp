// The three script loops (count, string, draw) through the whole headless main loop, and the
// same work in Lua 5.4 and Python 3 run by their own interpreters (lua5.4, python3; a peer that
// is not installed is left out with a message). Each benchmark gives velm's statements a
// second and, for each peer, its time over velm's (median of the runs): above 1 velm is ahead.
// The goal: ahead of Python with module globals on every loop, at least half of Lua with
// globals.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/script_loops.h"

namespace velm::testing {
namespace {

constexpr int kRuns = 7;

// Rounds a loop runs: each velm run takes some tens of milliseconds.
int RoundsOf(ScriptLoop loop) {
  switch (loop) {
    case ScriptLoop::Count:
      return 20;
    case ScriptLoop::String:
      return 8;
    case ScriptLoop::Draw:
      return 5;
  }
  return 1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

bool Installed(const char* program) {
  const std::string check = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(check.c_str()) == 0;
}

// Runs `program` with `interpreter`; the seconds it printed, nullopt when it failed.
std::optional<double> RunPeer(const char* interpreter, const std::string& program) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("velm-peer-" + std::to_string(getpid()) + ".src");
  std::ofstream(file) << program;
  const std::string command = std::string(interpreter) + " " + file.string() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  std::filesystem::remove(file);
  if (status != 0) return std::nullopt;
  char* end = nullptr;
  const double seconds = std::strtod(output.c_str(), &end);
  if (end == output.c_str() || seconds <= 0.0) return std::nullopt;
  return seconds;
}

struct Peer {
  const char* counter;
  const char* interpreter;
  bool python;
  bool globals;
};

constexpr Peer kPeers[] = {
    {"lua_globals", "lua5.4", false, true},
    {"lua_locals", "lua5.4", false, false},
    {"python_globals", "python3", true, true},
    {"python_locals", "python3", true, false},
};

void BM_ScriptLoopToPeers(benchmark::State& state) {
  using Seconds = std::chrono::duration<double>;
  const auto loop = static_cast<ScriptLoop>(state.range(0));
  const int rounds = RoundsOf(loop);
  const std::vector<std::string> lines = ScriptLoopLines(loop, rounds);
  // The passes to the "system" line, counted one by one first; the timed runs go through the
  // main loop as the headless front end runs it, in one call.
  const uint64_t statements = LoopRun(lines).RunToSystem();
  std::vector<double> velm;
  for (auto _ : state) {
    LoopRun run(lines);
    const auto start = std::chrono::steady_clock::now();
    run.RunPasses(statements);
    const double seconds = Seconds(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    velm.push_back(seconds);
    if (!run.AtSystem()) {
      state.SkipWithError("the loop did not reach its end in the passes counted");
      return;
    }
  }
  const double velmSeconds = Median(velm);
  state.counters["velm_statements_per_s"] = static_cast<double>(statements) / velmSeconds;
  std::string missing;
  for (const Peer& peer : kPeers) {
    if (!Installed(peer.interpreter)) {
      if (missing.find(peer.interpreter) == std::string::npos) {
        missing += std::string(missing.empty() ? "" : ", ") + peer.interpreter + " not installed";
      }
      continue;
    }
    const std::string program = peer.python ? PythonLoopProgram(loop, rounds, peer.globals)
                                            : LuaLoopProgram(loop, rounds, peer.globals);
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
      const std::optional<double> seconds = RunPeer(peer.interpreter, program);
      if (!seconds) {
        state.SkipWithError((std::string(peer.interpreter) + " failed on the loop").c_str());
        return;
      }
      times.push_back(*seconds);
    }
    state.counters[std::string("to_") + peer.counter] = Median(times) / velmSeconds;
  }
  if (!missing.empty()) {
    std::fprintf(stderr, "peer_loops_bench: %s: its figures are left out\n", missing.c_str());
    state.SetLabel(missing);
  }
}
BENCHMARK(BM_ScriptLoopToPeers)
    ->ArgName("loop")
    ->Arg(static_cast<int>(ScriptLoop::Count))
    ->Arg(static_cast<int>(ScriptLoop::String))
    ->Arg(static_cast<int>(ScriptLoop::Draw))
    ->Iterations(kRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velm::testing
