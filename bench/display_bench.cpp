// The display's hot paths: whole-screen fills, single pixels, moving a window's rectangle
// through an image buffer, painting the desktop and rendering a frame.
#include <benchmark/benchmark.h>

#include "platform/display/vga.h"

namespace velm {
namespace {

void PaintPattern(Vga& vga) {
  for (int y = 0; y < vga.Height(); ++y) {
    for (int x = 0; x < vga.Width(); ++x) vga.DrawPixel(x, y, (x / 3 + y / 5) % 16);
  }
}

void BM_FillBoxFullScreen(benchmark::State& state) {
  Vga vga;
  vga.SetScreenMode(12);
  int colour = 0;
  for (auto _ : state) {
    vga.FillBox(0, 0, 639, 479, colour++);
    benchmark::DoNotOptimize(vga.Pixels().data());
  }
}
BENCHMARK(BM_FillBoxFullScreen)->Unit(benchmark::kMicrosecond);

// One call per pixel of the 640x480 screen.
void BM_DrawPixel307200(benchmark::State& state) {
  Vga vga;
  vga.SetScreenMode(12);
  int colour = 0;
  for (auto _ : state) {
    ++colour;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) vga.DrawPixel(x, y, colour + x);
    }
    benchmark::DoNotOptimize(vga.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_DrawPixel307200)->Unit(benchmark::kMicrosecond);

// A window's rectangle, 321x201, captured and put back: what every window operation does.
void BM_CapturePut321x201(benchmark::State& state) {
  Vga vga;
  vga.SetScreenMode(12);
  PaintPattern(vga);
  ImageBuffer image(vga.ImageWords(321, 201));
  for (auto _ : state) {
    vga.CaptureRect(150, 100, 470, 300, image);
    vga.PutImage(151, 101, image, PutMode::Replace);
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(BM_CapturePut321x201)->Unit(benchmark::kMicrosecond);

void BM_CapturePutXor321x201Mode13(benchmark::State& state) {
  Vga vga;
  vga.SetScreenMode(13);
  PaintPattern(vga);
  ImageBuffer image(vga.ImageWords(321, 201));
  for (auto _ : state) {
    vga.CaptureRect(0, 0, 320, 200, image);
    vga.PutImage(0, 0, image, PutMode::Xor);
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(BM_CapturePutXor321x201Mode13)->Unit(benchmark::kMicrosecond);

// The desktop background: the whole screen painted from one corner. The screen is cleared
// outside the timing.
void BM_FloodFillWholeScreen(benchmark::State& state) {
  Vga vga;
  vga.SetScreenMode(12);
  for (auto _ : state) {
    state.PauseTiming();
    vga.FillBox(0, 0, 639, 479, 0);
    vga.DrawBox(100, 100, 300, 200, 3);  // an island the fill flows around
    state.ResumeTiming();
    vga.FloodFill(0, 0, 3);
    benchmark::DoNotOptimize(vga.Pixels().data());
  }
}
BENCHMARK(BM_FloodFillWholeScreen)->Unit(benchmark::kMicrosecond);

// The same fill over a pattern that breaks every row into many runs.
void BM_FloodFillStripes(benchmark::State& state) {
  Vga vga;
  vga.SetScreenMode(12);
  for (auto _ : state) {
    state.PauseTiming();
    vga.FillBox(0, 0, 639, 479, 0);
    for (int x = 1; x < 640; x += 4) vga.DrawLine(x, 1, x, 479, 3);
    state.ResumeTiming();
    vga.FloodFill(0, 0, 3);
    benchmark::DoNotOptimize(vga.Pixels().data());
  }
}
BENCHMARK(BM_FloodFillStripes)->Unit(benchmark::kMicrosecond);

void BM_RenderMode12(benchmark::State& state) {
  Vga vga;
  vga.SetScreenMode(12);
  PaintPattern(vga);
  RgbFrame frame;
  for (auto _ : state) {
    vga.Render(frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_RenderMode12)->Unit(benchmark::kMicrosecond);

void BM_RenderTextMode(benchmark::State& state) {
  Vga vga;
  vga.SetScreenMode(0);
  for (int row = 0; row < 25; ++row)
    vga.PrintText(std::string(79, static_cast<char>('A' + row)), true);
  RgbFrame frame;
  for (auto _ : state) {
    vga.Render(frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_RenderTextMode)->Unit(benchmark::kMicrosecond);

void BM_DrawLineAcrossTheScreen(benchmark::State& state) {
  Vga vga;
  vga.SetScreenMode(12);
  for (auto _ : state) {
    vga.DrawLine(-32768, -32768, 32767, 32767, 5);
    vga.DrawLine(0, 479, 639, 0, 6);
    benchmark::DoNotOptimize(vga.Pixels().data());
  }
}
BENCHMARK(BM_DrawLineAcrossTheScreen)->Unit(benchmark::kMicrosecond);

void BM_DrawCircle(benchmark::State& state) {
  Vga vga;
  vga.SetScreenMode(12);
  for (auto _ : state) {
    vga.DrawCircle(320, 240, 200, 5);
    benchmark::DoNotOptimize(vga.Pixels().data());
  }
}
BENCHMARK(BM_DrawCircle)->Unit(benchmark::kMicrosecond);

void BM_PrintTextScrolling(benchmark::State& state) {
  Vga vga;
  vga.SetScreenMode(12);
  vga.SetTextCursor(30, 1);
  for (auto _ : state) {
    vga.PrintText("variable not dimmed", true);
    benchmark::DoNotOptimize(vga.Pixels().data());
  }
}
BENCHMARK(BM_PrintTextScrolling)->Unit(benchmark::kMicrosecond);

// The whole emulated display: the object and the buffers it holds in its largest mode.
void BM_DisplayFootprint(benchmark::State& state) {
  Vga vga;
  vga.SetScreenMode(12);
  for (auto _ : state) benchmark::DoNotOptimize(&vga);
  state.counters["sizeof_Vga"] = static_cast<double>(sizeof(Vga));
  state.counters["pixel_bytes"] = static_cast<double>(vga.Pixels().capacity());
  state.counters["total_bytes"] =
      static_cast<double>(sizeof(Vga) + vga.Pixels().capacity() + 80 * 30 * sizeof(uint16_t));
}
BENCHMARK(BM_DisplayFootprint)->Iterations(1);

}  // namespace
}  // namespace velm
