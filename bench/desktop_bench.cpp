// The desktop's costs at start-up: a full-screen wallpaper drawn pixel by pixel, and the desk
// listing of a full table (DIR into a file, read back, sorted); and the text viewer on files
// no text viewer should have to read whole.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "desktop/desk_fixture.h"
#include "desktop/directory_listing.h"
#include "desktop/picture_reader.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "shell/shell.h"
#include "viewer/text_viewer.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

class BenchFolder {
 public:
  explicit BenchFolder(const std::string& tag) {
    path_ = fs::temp_directory_path() / ("velm-bench-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const fs::path& path() const { return path_; }
  void Write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories((path_ / relative).parent_path());
    std::ofstream out(path_ / relative, std::ios::binary);
    out << bytes;
  }

 private:
  fs::path path_;
};

void DrawWallpaper(benchmark::State& state, Pc& pc, const std::string& path) {
  pc.vga.SetScreenMode(12);
  Shell shell(pc);
  for (auto _ : state) {
    DrawPictureFile(shell, 0, 0, path);
    benchmark::DoNotOptimize(pc.vga.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}

// The shipped 640 x 480 4-bit wallpaper.
void BM_ShippedWallpaper(benchmark::State& state) {
  Pc pc;
  pc.dos.MapDrive('C', fs::path(VELM_SOURCE_DIR) / "root");
  DrawWallpaper(state, pc, "C:\\gfx\\wallpapr.bmp");
}
BENCHMARK(BM_ShippedWallpaper)->Unit(benchmark::kMillisecond);

void BM_Wallpaper(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  BenchFolder folder("wall" + std::to_string(bits));
  folder.Write("wall.bmp", testing::MakeBmp(640, 480, bits, [&](int p, int row) {
                 return (p / 8 + row / 4) % (bits == 4 ? 16 : 256);
               }));
  Pc pc;
  pc.dos.MapDrive('C', folder.path());
  DrawWallpaper(state, pc, "C:\\wall.bmp");
}
BENCHMARK(BM_Wallpaper)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

// ListDirectory of a desk folder with 255 files: DIR, the listing file, the sort.
void BM_ListDirectory255(benchmark::State& state) {
  BenchFolder folder("list");
  std::mt19937 random(7);
  std::vector<int> numbers(255);
  for (int i = 0; i < 255; ++i) numbers[static_cast<size_t>(i)] = i;
  std::shuffle(numbers.begin(), numbers.end(), random);
  for (int n : numbers) {
    char name[32];
    std::snprintf(name, sizeof name, "desk/F%05d.TXT", n * 37 % 1000);
    folder.Write(name, "x");
  }
  Pc pc;
  pc.dos.MapDrive('C', folder.path());
  Shell shell(pc);
  for (auto _ : state) {
    ListDirectory(shell, "C:\\DESK", shell.DeskEntries, "*.*", shell.deskCount);
    benchmark::DoNotOptimize(shell.deskCount);
  }
  if (shell.deskCount != 255) state.SkipWithError("the listing did not hold 255 entries");
  state.SetItemsProcessed(state.iterations() * 255);
}
BENCHMARK(BM_ListDirectory255)->Unit(benchmark::kMillisecond);

// The quicksort alone on 255 shuffled entries.
void BM_SortListing255(benchmark::State& state) {
  ListingEntries source{};
  std::mt19937 random(11);
  for (int k = 1; k <= 255; ++k) {
    char line[64];
    std::snprintf(line, sizeof line, "N%06u TXT             1 12-22-26  6:00p",
                  static_cast<unsigned>(random() % 1000000));
    source[static_cast<size_t>(k)] = line;
  }
  for (auto _ : state) {
    ListingEntries entries = source;
    SortListingEntries(entries, 255);
    benchmark::DoNotOptimize(entries[1].data());
  }
  state.SetItemsProcessed(state.iterations() * 255);
}
BENCHMARK(BM_SortListing255)->Unit(benchmark::kMicrosecond);

// Answers the viewer's first poll with Escape.
class EscapeHost : public Host {
 public:
  void Poll(Pc& pc) override {
    if (!pc.keyboard.HasKey()) pc.TypeKey("\x1b");
  }
  void Wait(Pc& pc, double, bool) override { Poll(pc); }
};

// A right press on a desk file: the screen saved, the file read, its rows shown, Escape, the
// screen back.
void ViewDeskFile(benchmark::State& state, BenchFolder& folder) {
  fs::create_directories(folder.path() / "tmp");
  Pc pc;
  pc.dos.MapDrive('C', folder.path());
  pc.vga.SetScreenMode(12);
  EscapeHost host;
  pc.host = &host;
  Shell shell(pc);
  for (auto _ : state) {
    ShowTextViewer(shell, "BIG      TXT");
    benchmark::DoNotOptimize(pc.vga.Pixels().data());
  }
  pc.host = nullptr;
}

// 100 MB without a line end.
void BM_ViewOneLine100MB(benchmark::State& state) {
  BenchFolder folder("view-line");
  fs::create_directories(folder.path() / "desk");
  {
    std::ofstream out(folder.path() / "desk" / "big.txt", std::ios::binary);
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) out << block;
  }
  ViewDeskFile(state, folder);
}
BENCHMARK(BM_ViewOneLine100MB)->Unit(benchmark::kMillisecond);

// 1 GB of zero bytes that the disk does not hold.
void BM_ViewSparse1GB(benchmark::State& state) {
  BenchFolder folder("view-sparse");
  fs::create_directories(folder.path() / "desk");
  const fs::path big = folder.path() / "desk" / "big.txt";
  std::ofstream(big, std::ios::binary).close();
  fs::resize_file(big, uintmax_t{1} << 30);
  ViewDeskFile(state, folder);
}
BENCHMARK(BM_ViewSparse1GB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velm
