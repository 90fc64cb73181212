// The window operations, each moving whole pictures through the disk: open and close, stacking
// five windows, the screen save and restore, and the full-screen view in and out.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/fixture_drive.h"
#include "windows/screen_save.h"
#include "windows/stacking.h"
#include "windows/window_table.h"

namespace {

struct Desk {
  Desk() {
    drive.Write("tmp/keep", "");
    pc.dos.MapDrive('C', drive.Root());
    pc.SetScreenMode(12);
    pc.mouse.Reset();
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) pc.vga.DrawPixel(x, y, (x / 3 + y / 5) % 16);
    }
    shell.windows[0].width = 639;
    shell.windows[0].height = 479;
    shell.CurrentSlot = 1;
  }
  void Open(int x, int y) {
    int16_t wx = static_cast<int16_t>(x);
    int16_t wy = static_cast<int16_t>(y);
    velm::HandleWindowEvent(shell, "open", 0, wx, wy, 320, 200, "bench");
  }
  velm::testing::FixtureDrive drive;
  velm::Pc pc;
  velm::Shell shell{pc};
};

void BM_OpenAndCloseWindow(benchmark::State& state) {
  Desk d;
  for (auto _ : state) {
    d.Open(100, 100);
    velm::CloseActiveWindow(d.shell);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenAndCloseWindow)->Unit(benchmark::kMillisecond);

// The bottom of five windows to the front: every window peeled off and repainted.
void BM_BringWindowToFrontOfFive(benchmark::State& state) {
  Desk d;
  for (int i = 0; i < 5; ++i) d.Open(20, 20);
  for (auto _ : state) {
    d.shell.ActiveWindow = 1;
    velm::BringWindowToFront(d.shell);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BringWindowToFrontOfFive)->Unit(benchmark::kMillisecond);

void BM_SaveAndRestoreScreen(benchmark::State& state) {
  Desk d;
  for (auto _ : state) {
    velm::SaveScreen(d.shell);
    velm::RestoreScreen(d.shell);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveAndRestoreScreen)->Unit(benchmark::kMillisecond);

// The six piece files written and read back with plain POSIX calls: what the disk alone costs.
void PlainPieceFiles(const std::string& folder, std::vector<char>& bytes) {
  // The image files of the pieces: 7-byte header, 4 header bytes, 4 planes of each row.
  constexpr std::array<size_t, 6> kSizes = {7 + 4 + 40 * 4 * 200, 7 + 4 + 41 * 4 * 200,
                                            7 + 4 + 40 * 4 * 200, 7 + 4 + 41 * 4 * 200,
                                            7 + 4 + 40 * 4 * 82,  7 + 4 + 41 * 4 * 82};
  for (size_t i = 0; i < kSizes.size(); ++i) {
    const std::string path = folder + "/PLAIN" + std::to_string(i + 1) + ".TMP";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), kSizes[i]) != static_cast<ssize_t>(kSizes[i])) {
      std::abort();
    }
    ::close(fd);
  }
  for (size_t i = 0; i < kSizes.size(); ++i) {
    const std::string path = folder + "/PLAIN" + std::to_string(i + 1) + ".TMP";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(kSizes[i])) {
      std::abort();
    }
    ::close(fd);
  }
}

// Side by side in one run and one folder: the screen saved and restored through the shell, and
// plain files of the same sizes. "ratio" is the shell's time over the plain files' time.
void BM_SaveRestoreBesidePlainFiles(benchmark::State& state) {
  using Steady = std::chrono::steady_clock;
  Desk d;
  const std::string folder = (d.drive.Root() / "tmp").string();
  std::vector<char> bytes(64 * 1024, 7);
  Steady::duration shellTime{};
  Steady::duration plainTime{};
  for (auto _ : state) {
    const Steady::time_point start = Steady::now();
    velm::SaveScreen(d.shell);
    velm::RestoreScreen(d.shell);
    const Steady::time_point middle = Steady::now();
    PlainPieceFiles(folder, bytes);
    const Steady::time_point end = Steady::now();
    shellTime += middle - start;
    plainTime += end - middle;
  }
  const double shellMs = std::chrono::duration<double, std::milli>(shellTime).count();
  const double plainMs = std::chrono::duration<double, std::milli>(plainTime).count();
  const auto n = static_cast<double>(state.iterations());
  state.counters["velm_ms"] = shellMs / n;
  state.counters["plain_ms"] = plainMs / n;
  state.counters["ratio"] = plainMs > 0.0 ? shellMs / plainMs : 0.0;
}
BENCHMARK(BM_SaveRestoreBesidePlainFiles)->Unit(benchmark::kMillisecond);

void BM_FullScreenViewInAndOut(benchmark::State& state) {
  Desk d;
  d.Open(150, 100);
  for (auto _ : state) {
    velm::ToggleFullScreenView(d.shell);
    velm::ToggleFullScreenView(d.shell);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullScreenViewInAndOut)->Unit(benchmark::kMillisecond);

}  // namespace
