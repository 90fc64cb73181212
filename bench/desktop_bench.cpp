// The desktop's costs at start-up: a full-screen wallpaper drawn pixel by pixel, and the desk
// listing of a full table (DIR into a file, read back, sorted); and the text viewer on files
// no text viewer should have to read whole.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "desktop/desk_fixture.h"
#include "desktop/directory_listing.h"
#include "desktop/picture_reader.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "shell/shell.h"
#include "support/temp_folder.h"
#include "viewer/text_viewer.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

using BenchFolder = testing::TempFolder;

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

// A 640 x 480 wallpaper of `bits` a pixel, in stripes of every colour it can hold, as wall.bmp.
void WriteTestWallpaper(BenchFolder& folder, int bits) {
  folder.Write("wall.bmp", testing::MakeBmp(640, 480, bits, [&](int p, int row) {
                 return (p / 8 + row / 4) % (bits == 4 ? 16 : 256);
               }));
}

void BM_Wallpaper(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  BenchFolder folder;
  WriteTestWallpaper(folder, bits);
  Pc pc;
  pc.dos.MapDrive('C', folder.path());
  DrawWallpaper(state, pc, "C:\\wall.bmp");
}
BENCHMARK(BM_Wallpaper)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

// The floor a wallpaper's drawing is measured against: the file read whole from the host and
// its 640 x 480 pixels expanded into a byte a pixel (4 bits: two a byte; 8 bits: the byte / 8;
// 24 bits: the blue byte), rows bottom-up, nothing else.
size_t ExpandWallpaper(const fs::path& file, int bits, std::vector<uint8_t>& screen) {
  std::string bytes(static_cast<size_t>(fs::file_size(file)), '\0');
  if (FILE* in = std::fopen(file.c_str(), "rb")) {
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
  }
  const size_t offset = bytes.size() >= 14 ? static_cast<unsigned char>(bytes[10]) |
                                                 static_cast<unsigned char>(bytes[11]) << 8
                                           : 0;
  const size_t rowBytes = static_cast<size_t>(bits == 4 ? 320 : bits == 8 ? 640 : 1920);
  for (int r = 0; r < 480; ++r) {
    const auto* row = reinterpret_cast<const unsigned char*>(bytes.data()) + offset +
                      static_cast<size_t>(479 - r) * rowBytes;
    uint8_t* out = screen.data() + static_cast<size_t>(r) * 640;
    for (int p = 0; p < 640; ++p) {
      const auto i = static_cast<size_t>(p);
      out[i] = bits == 4   ? static_cast<uint8_t>(p % 2 == 0 ? row[i / 2] >> 4 : row[i / 2] & 15)
               : bits == 8 ? static_cast<uint8_t>(row[i] / 8)
                           : row[i * 3];
    }
  }
  return bytes.size();
}

// Both in one run, round by round: the reader's time over the floor's (times_floor).
void BM_WallpaperToFloor(benchmark::State& state) {
  using Seconds = std::chrono::duration<double>;
  const int bits = static_cast<int>(state.range(0));
  BenchFolder folder;
  WriteTestWallpaper(folder, bits);
  Pc pc;
  pc.dos.MapDrive('C', folder.path());
  pc.vga.SetScreenMode(12);
  Shell shell(pc);
  std::vector<uint8_t> screen(640 * 480);
  double reader = 0.0;
  double floor = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    DrawPictureFile(shell, 0, 0, "C:\\wall.bmp");
    const auto middle = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ExpandWallpaper(folder.path() / "wall.bmp", bits, screen));
    const auto end = std::chrono::steady_clock::now();
    reader += Seconds(middle - start).count();
    floor += Seconds(end - middle).count();
    benchmark::DoNotOptimize(screen.data());
  }
  state.counters["times_floor"] = reader / floor;
}
BENCHMARK(BM_WallpaperToFloor)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

// ListDirectory of a desk folder with 255 files: DIR, the listing file, the sort.
void BM_ListDirectory255(benchmark::State& state) {
  BenchFolder folder;
  std::mt19937 random(7);
  std::vector<int> numbers(255);
  for (int i = 0; i < 255; ++i) numbers[static_cast<size_t>(i)] = i;
  std::shuffle(numbers.begin(), numbers.end(), random);
  for (int n : numbers) {
    char name[32];
    std::snprintf(name, sizeof name, "desk/F%05d.TXT", n * 37 % 1000);
    folder.Write(name, "x");
  }
  folder.Folder("tmp");  // where the listing file goes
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
  BenchFolder folder;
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
  BenchFolder folder;
  fs::create_directories(folder.path() / "desk");
  const fs::path big = folder.path() / "desk" / "big.txt";
  std::ofstream(big, std::ios::binary).close();
  fs::resize_file(big, uintmax_t{1} << 30);
  ViewDeskFile(state, folder);
}
BENCHMARK(BM_ViewSparse1GB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velm
