// The DOS model's hot paths: the desk listing's DIR into a file, and reading lines.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/command/command_interpreter.h"
#include "platform/pc.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// DIR of a desk folder with 255 files (a quarter of them with long host names) into
// DIRLIST.TXT, as the desk listing runs it.
void BM_DirOf255FilesIntoAFile(benchmark::State& state) {
  velm::testing::TempFolder root;
  fs::create_directories(root.path() / "desk");
  for (int i = 0; i < 255; ++i) {
    const std::string name = i % 4 == 0 ? "long file name " + std::to_string(i) + ".text"
                                        : "FILE" + std::to_string(i) + ".BAS";
    std::ofstream(root.path() / "desk" / name) << std::string(static_cast<size_t>(i * 7), 'x');
  }
  velm::Pc pc;
  pc.dos.MapDrive('C', root.path());
  for (auto _ : state) {
    velm::RunCommandLine(pc, "DIR C:\\desk\\*.*>DIRLIST.TXT");
  }
  state.SetItemsProcessed(state.iterations() * 255);
}
BENCHMARK(BM_DirOf255FilesIntoAFile)->Unit(benchmark::kMillisecond);

// TYPE of a big file (a sparse one: its bytes cost no disk) into a file or to NUL, in a child
// process of its own: the child's peak memory less its peak before the command (peak_mb).
// range(0): megabytes; range(1): 1 into \tmp\OUT.TXT, 0 to NUL.
void BM_TypeBigFile(benchmark::State& state) {
  velm::testing::TempFolder root;
  const auto megabytes = static_cast<uintmax_t>(state.range(0));
  const bool toFile = state.range(1) != 0;
  fs::create_directories(root.path() / "tmp");
  { std::ofstream(root.path() / "BIG.TXT") << ""; }
  fs::resize_file(root.path() / "BIG.TXT", megabytes << 20);
  const std::string line =
      toFile ? "TYPE C:\\BIG.TXT > C:\\tmp\\OUT.TXT" : "TYPE C:\\BIG.TXT > NUL";
  double peak = 0.0;
  for (auto _ : state) {
    int pipes[2];
    if (::pipe(pipes) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipes[0]);
      velm::Pc pc;
      pc.dos.MapDrive('C', root.path());
      struct rusage before {};
      ::getrusage(RUSAGE_SELF, &before);
      velm::RunCommandLine(pc, line);
      struct rusage after {};
      ::getrusage(RUSAGE_SELF, &after);
      const long grown = after.ru_maxrss - before.ru_maxrss;  // kilobytes
      if (::write(pipes[1], &grown, sizeof grown) != sizeof grown) ::_exit(1);
      ::_exit(0);
    }
    ::close(pipes[1]);
    long grown = -1;
    if (::read(pipes[0], &grown, sizeof grown) != sizeof grown) grown = -1;
    ::close(pipes[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (grown < 0) {
      state.SkipWithError("the child did not report");
      return;
    }
    peak = static_cast<double>(grown) / 1024.0;
  }
  if (toFile && fs::file_size(root.path() / "tmp" / "OUT.TXT") != (megabytes << 20)) {
    state.SkipWithError("the copy is not whole");
  }
  state.counters["peak_mb"] = peak;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(megabytes << 20));
}
BENCHMARK(BM_TypeBigFile)
    ->ArgNames({"mb", "to_file"})
    ->Args({100, 1})
    ->Args({1024, 0})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// 10,000 line reads of a CR LF text file.
void BM_TenThousandLineReads(benchmark::State& state) {
  velm::testing::TempFolder root;
  {
    std::ofstream file(root.path() / "LINES.TXT", std::ios::binary);
    for (int i = 0; i < 10000; ++i) file << "line " << i << " of a script file, print x\r\n";
  }
  velm::Pc pc;
  pc.dos.MapDrive('C', root.path());
  for (auto _ : state) {
    pc.dos.OpenInput(1, "\\LINES.TXT");
    size_t characters = 0;
    for (int i = 0; i < 10000; ++i) characters += pc.dos.LineInput(1).size();
    pc.dos.Close(1);
    benchmark::DoNotOptimize(characters);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandLineReads)->Unit(benchmark::kMillisecond);

}  // namespace
