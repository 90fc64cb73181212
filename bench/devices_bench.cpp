// The software pointer's cost when the mouse moves: put back the block under the old place,
// save the new one and draw the arrow.
#include <benchmark/benchmark.h>

#include "platform/devices/clock.h"
#include "platform/devices/mouse_driver.h"
#include "platform/display/vga.h"

namespace velm {
namespace {

void PaintPattern(Vga& vga) {
  for (int y = 0; y < vga.Height(); ++y) {
    for (int x = 0; x < vga.Width(); ++x) vga.DrawPixel(x, y, (x / 3 + y / 5) % 16);
  }
}

void MovePointer(benchmark::State& state, int mode) {
  Vga vga;
  vga.SetScreenMode(mode);
  PaintPattern(vga);
  const Clock clock = Clock::Virtual(0.0, CalendarDate{});
  MouseDriver mouse(vga, clock);
  mouse.Reset();
  mouse.Show();
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 64;
    mouse.MoveTo(200 + step * 4, 150 + step * 2);
    benchmark::DoNotOptimize(vga.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PointerMoveMode12(benchmark::State& state) {
  MovePointer(state, 12);
}
void BM_PointerMoveMode13(benchmark::State& state) {
  MovePointer(state, 13);
}

// Hide and show together: what every drawing routine of the shell pays around its work.
void BM_PointerHideShow(benchmark::State& state) {
  Vga vga;
  vga.SetScreenMode(12);
  PaintPattern(vga);
  const Clock clock = Clock::Virtual(0.0, CalendarDate{});
  MouseDriver mouse(vga, clock);
  mouse.Reset();
  mouse.Show();
  for (auto _ : state) {
    mouse.Hide();
    mouse.Show();
    benchmark::DoNotOptimize(vga.Pixels().data());
  }
}

BENCHMARK(BM_PointerMoveMode12);
BENCHMARK(BM_PointerMoveMode13);
BENCHMARK(BM_PointerHideShow);

}  // namespace
}  // namespace velm
