/*
 * Reads samples back from a WAV file and turns them into a list of sounds with times and pitch.
 * The samples are first split into half-waves, runs of one sign. Neighbouring half-waves are then
 * joined into a sound until a zero sample or a lasting change of length ends it.
 */
#include "support/wav_file.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace velm::testing {

std::vector<int16_t> ReadWavSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
  // The header is skipped by its fixed size, not parsed. An odd byte at the end is dropped.
  constexpr size_t kHeader = 44;
  if (bytes.size() < kHeader) return {};
  std::vector<int16_t> samples;
  samples.reserve((bytes.size() - kHeader) / 2);
  for (size_t i = kHeader; i + 1 < bytes.size(); i += 2) {
    // Low byte first: 0x34, 0x12 gives 0x1234.
    samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
  }
  return samples;
}

namespace {

// A run of samples of one sign.
struct Run {
  size_t start;
  size_t length;
  bool positive;
};

std::vector<Run> Runs(const std::vector<int16_t>& samples) {
  std::vector<Run> runs;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    const bool positive = samples[i] > 0;
    // A zero sample adds to no run, so the positions no longer meet and a new run begins even with
    // the same sign.
    if (!runs.empty() && runs.back().positive == positive &&
        runs.back().start + runs.back().length == i) {
      ++runs.back().length;
    } else {
      runs.push_back({i, 1, positive});
    }
  }
  return runs;
}

bool Adjacent(const Run& a, const Run& b) {
  return a.start + a.length == b.start;
}
// Half-waves of one steady tone can differ by a sample or so, as their edges fall on whole
// samples.
bool Alike(const Run& a, const Run& b) {
  return std::labs(static_cast<long>(a.length) - static_cast<long>(b.length)) <= 2;
}

}  // namespace

std::vector<HeardSound> HeardSounds(const std::vector<int16_t>& samples, int sampleRate) {
  const std::vector<Run> runs = Runs(samples);
  std::vector<HeardSound> sounds;
  std::vector<size_t> rising;  // rising edges of the current sound
  const double rate = sampleRate;
  auto close = [&](size_t end) {
    if (rising.size() >= 2) {
      // The edges span one period fewer than their number: edges at 0, 100 and 200 at 44100
      // samples a second give 2 * 44100 / 200 = 441 Hz. With a single edge the frequency stays 0.
      sounds.back().frequency =
          (rising.size() - 1) * rate / static_cast<double>(rising.back() - rising.front());
    }
    sounds.back().end = end / rate;
    rising.clear();
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    bool starts = r == 0 || !Adjacent(runs[r - 1], run);
    // A new pitch: unlike the run before, like the run after (a cut-off last half-wave of the
    // tone before is unlike both and stays with it).
    if (!starts && !Alike(runs[r - 1], run) && r + 1 < runs.size() && Adjacent(run, runs[r + 1]) &&
        Alike(run, runs[r + 1])) {
      starts = true;
    }
    if (starts) {
      // The old sound is closed before the new one is added, because close() writes to the last
      // entry of sounds.
      if (!sounds.empty()) close(runs[r - 1].start + runs[r - 1].length);
      sounds.push_back({run.start / rate, 0.0, 0.0});
      rising.push_back(run.start);
    } else if (run.positive) {
      rising.push_back(run.start);
    }
  }
  if (!sounds.empty()) close(runs.back().start + runs.back().length);
  return sounds;
}

}  // namespace velm::testing
