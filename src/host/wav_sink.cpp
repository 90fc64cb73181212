#include "host/wav_sink.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace velm {

namespace {

constexpr int16_t kAmplitude = 8000;
// Above half the sample rate a square wave cannot be sampled: such tones (32767 Hz is the
// customary "inaudible" one) are written as silence.
constexpr double kHighestFrequency = WavSink::kSampleRate / 2.0;
// The file covers the first hour of the timeline (about 318 MB of samples); later sound is
// dropped rather than growing the buffer without bound.
constexpr double kLatestSecond = 3600.0;

size_t SampleAt(double seconds) {
  if (!(seconds > 0.0)) return 0;
  return static_cast<size_t>(std::llround(std::min(seconds, kLatestSecond) * WavSink::kSampleRate));
}

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

WavSink::~WavSink() {
  if (!flushed_) Flush();
}

void WavSink::Tone(double start, double frequency, double seconds) {
  if (!std::isfinite(start) || !std::isfinite(seconds) || seconds <= 0.0) return;
  const size_t first = SampleAt(start);
  const size_t last = SampleAt(start + seconds);
  if (last <= first) return;
  if (samples_.size() < last) samples_.resize(last, 0);
  const bool audible = std::isfinite(frequency) && frequency > 0.0 && frequency < kHighestFrequency;
  for (size_t i = first; i < last; ++i) {
    if (!audible) {
      samples_[i] = 0;
      continue;
    }
    // Phase from the tone's own start, so every tone begins on a rising edge.
    const double cycles = static_cast<double>(i - first) * frequency / kSampleRate;
    samples_[i] =
        cycles - std::floor(cycles) < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
  }
  flushed_ = false;
}

void WavSink::Cancel(double from) {
  const size_t cut = SampleAt(from);
  if (cut < samples_.size()) samples_.resize(cut);
  flushed_ = false;
}

bool WavSink::Flush() {
  const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  PutLe(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);               // format chunk size
  PutLe(out, 1, 2);                // PCM
  PutLe(out, 1, 2);                // mono
  PutLe(out, kSampleRate, 4);      // samples per second
  PutLe(out, kSampleRate * 2, 4);  // bytes per second
  PutLe(out, 2, 2);                // bytes per frame
  PutLe(out, 16, 2);               // bits per sample
  out += "data";
  PutLe(out, dataBytes, 4);
  for (int16_t sample : samples_) PutLe(out, static_cast<uint16_t>(sample), 2);
  std::ofstream file(path_, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  file.close();
  if (!file) return false;
  flushed_ = true;
  return true;
}

}  // namespace velm
