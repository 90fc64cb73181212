// Folders of many files whose host names are no 8.3 names, against the same number of 8.3
// names: DIR of the folder, and the whole shell's start-up (to its first pass, and to a script
// icon's window) with such a desk or with such files in the top folder itself.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/command/command_interpreter.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "support/fixture_drive.h"

namespace velm::testing {
namespace {

namespace fs = std::filesystem;

// File i of a folder of photos: "holiday photo 00042 of the summer.jpeg", or "P0000042.JPG".
std::string PhotoName(int i, bool longNames) {
  char name[64];
  if (longNames) {
    std::snprintf(name, sizeof name, "holiday photo %05d of the summer.jpeg", i);
  } else {
    std::snprintf(name, sizeof name, "P%07d.JPG", i);
  }
  return name;
}

void WritePhotos(const fs::path& folder, int count, bool longNames) {
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) std::ofstream(folder / PhotoName(i, longNames)) << "x";
}

// state.range(0) files; range(1): 1 long names, 0 8.3 names.
void BM_DirOfManyFiles(benchmark::State& state) {
  FixtureDrive drive;
  const int count = static_cast<int>(state.range(0));
  WritePhotos(drive.Root() / "desk", count, state.range(1) != 0);
  fs::create_directories(drive.Root() / "tmp");
  Pc pc;
  pc.dos.MapDrive('C', drive.Root());
  for (auto _ : state) RunCommandLine(pc, "DIR C:\\desk\\*.*>C:\\tmp\\DIRLIST.TXT");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DirOfManyFiles)
    ->ArgNames({"files", "long"})
    ->Args({3000, 0})
    ->Args({3000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// The standard drive with `count` photos in the desk (where = 0) or in the top folder (1),
// and a script on the desk that opens a window.
void WriteBigDrive(FixtureDrive& drive, int count, bool longNames, bool inTop) {
  drive.WriteStandard();
  WritePhotos(inTop ? drive.Root() : drive.Root() / "desk", count, longNames);
  drive.WriteLines("desk/AAA.BAS", {"rem Velm_file a", "newwin 1 300 100 a", "spin", "goto spin"});
}

// Start-up to the first pass of the main loop; with range(3) 1, on to the window of the first
// icon's script after a click on it. range: files, long, in the top folder, open.
void BM_StartupWithManyFiles(benchmark::State& state) {
  FixtureDrive drive;
  const bool open = state.range(3) != 0;
  WriteBigDrive(drive, static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  for (auto _ : state) {
    ShellRun run(drive.Root(), open ? "13 click left 45 15\n" : "");
    run.SetProbe([&](Pc&, Shell& shell) {
      if (open ? shell.WindowCount == 1 : shell.SystemVariables.count == 2) {
        throw ProgramEnd{0, ""};
      }
    });
    benchmark::DoNotOptimize(run.Run());
  }
}
BENCHMARK(BM_StartupWithManyFiles)
    ->ArgNames({"files", "long", "top", "open"})
    ->Args({10000, 0, 0, 0})
    ->Args({10000, 1, 0, 0})
    ->Args({10000, 1, 0, 1})
    ->Args({3000, 0, 1, 0})
    ->Args({3000, 1, 1, 0})
    ->Args({3000, 1, 1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velm::testing
