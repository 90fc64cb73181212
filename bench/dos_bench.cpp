// The DOS model's hot paths: the desk listing's DIR into a file, and reading lines.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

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
