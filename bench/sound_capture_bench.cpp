// The WAV capture of long sound: "sound 440, 32767" (half an hour) and an hour of background
// music, run through StepScript on the virtual clock into a WAV file. Reported: real time, the
// most heap in use above the start (this program counts every allocation) and the file size.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "host/wav_sink.h"
#include "platform/pc.h"
#include "script/statement_reader.h"
#include "shell/shell.h"

namespace {

std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};

void* Allocate(std::size_t size) {
  // A header in front of each block remembers its size for the count.
  void* block = std::malloc(size + alignof(std::max_align_t));
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  const long long now = heapInUse += static_cast<long long>(size);
  long long peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(block) + alignof(std::max_align_t);
}

void Release(void* pointer) {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - alignof(std::max_align_t);
  heapInUse -= static_cast<long long>(*static_cast<std::size_t*>(block));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* pointer) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer) noexcept {
  Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  Release(pointer);
}

namespace velm {
namespace {

// Runs the script in slot 1 until the virtual clock passes `seconds`, capturing into a WAV file
// that ends there.
void Capture(benchmark::State& state, const std::vector<std::string>& lines, double seconds) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "velm_sound_capture_bench.wav").string();
  long long peak = 0;
  for (auto _ : state) {
    Pc pc;
    WavSink sink(path);
    pc.speaker.SetSink(&sink);
    Shell shell(pc);
    shell.windows[0].width = 639;
    shell.windows[0].height = 479;
    ScriptSlot& slot = shell.scripts[1];
    for (size_t i = 0; i < lines.size(); ++i) slot.lines.Set(i, lines[i]);
    slot.lineCount = static_cast<int16_t>(lines.size());
    shell.CurrentSlot = 1;
    shell.ScriptCount = 1;
    const long long base = heapInUse.load();
    heapPeak = base;
    const double end = pc.clock.Elapsed() + seconds;
    while (pc.clock.Elapsed() < end) StepScript(shell);
    if (!sink.Finish(end)) state.SkipWithError("cannot write the WAV file");
    peak = std::max(peak, heapPeak.load() - base);
    pc.speaker.SetSink(nullptr);
  }
  state.counters["heap_peak_kB"] = static_cast<double>(peak) / 1024.0;
  state.counters["file_MB"] =
      static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
  std::filesystem::remove(path);
}

void BM_WavThirtyMinuteTone(benchmark::State& state) {
  // The second statement waits for the first tone to end: half an hour of virtual time.
  Capture(state, {"sound 440, 32767", "sound 440, 1", "spin", "goto spin"}, 32767 / 18.2);
}

void BM_WavHourOfBackgroundMusic(benchmark::State& state) {
  Capture(state, {"play MB T120 L8 O3", "tune", "play CDEFGAB>C<", "goto tune"}, 3600.0);
}

BENCHMARK(BM_WavThirtyMinuteTone)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WavHourOfBackgroundMusic)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace velm
