// The window operations, each moving whole pictures through the disk: open and close, stacking
// five windows, the screen save and restore, and the full-screen view in and out.
#include <benchmark/benchmark.h>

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
