// velm --check: every shipped script; many scripts of one folder (with short names, and with
// long names that get NAME~N aliases); and one file of 50 MB of line ends, with the memory the
// check took. The time should grow with the files and lines, the memory not at all.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/velm_run.h"
#include "support/temp_folder.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_CheckShippedScripts(benchmark::State& state) {
  std::vector<std::string> files;
  for (const char* folder : {"desk", "system"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(VELM_SOURCE_DIR) / "root" / folder)) {
      if (entry.path().extension() == ".BAS") files.push_back(entry.path().string());
    }
  }
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream errors;
    if (RunCheck(files, out, errors) != 0)
      return state.SkipWithError("a shipped script has findings");
  }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_CheckShippedScripts)->Unit(benchmark::kMillisecond);

// range(0) scripts in one folder; range(1) 1 for long names.
void BM_CheckOneFolderOfScripts(benchmark::State& state) {
  const testing::TempFolder folder;
  std::vector<std::string> files;
  const std::string script = "rem Velm_file\r\ndim a%\r\nlet a% inc 1\r\nend\r\n";
  for (int i = 0; i < state.range(0); ++i) {
    const std::string name = state.range(1) == 1
                                 ? "a script with a long name " + std::to_string(i) + ".bas"
                                 : "S" + std::to_string(i) + ".BAS";
    std::ofstream(folder.path() / name, std::ios::binary) << script;
    files.push_back((folder.path() / name).string());
  }
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream errors;
    if (RunCheck(files, out, errors) != 0) return state.SkipWithError(errors.str().c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckOneFolderOfScripts)
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({1000, 1})
    ->ArgNames({"files", "long_names"})
    ->Unit(benchmark::kMillisecond);

void BM_CheckFileOfLineEnds(benchmark::State& state) {
  const testing::TempFolder folder;
  const fs::path file = folder.path() / "ENDS.BAS";
  {
    std::ofstream out(file, std::ios::binary);
    out << "rem Velm_file\r\n";
    const std::string block(1 << 20, '\n');
    for (int i = 0; i < state.range(0); ++i) out << block;
    out << "end\r\n";
  }
  const double before = PeakMegabytes();
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream errors;
    RunCheck({file.string()}, out, errors);
    benchmark::DoNotOptimize(out.str());
  }
  state.counters["peak_growth_mb"] = PeakMegabytes() - before;
  state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
}
BENCHMARK(BM_CheckFileOfLineEnds)
    ->Arg(50)
    ->ArgName("megabytes")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velm
