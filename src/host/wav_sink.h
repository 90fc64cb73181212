#pragma once
// The speaker's tones as a 16-bit mono WAV file: square waves at the exact frequencies and lengths
// laid on the emulated timeline. Sample 0 is Clock::Elapsed 0, so files of runs line up; the
// file covers the timeline's first hour.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/devices/speaker.h"

namespace velm {

class WavSink : public SoundSink {
 public:
  static constexpr int kSampleRate = 44100;
  explicit WavSink(std::string path) : path_(std::move(path)) {}
  ~WavSink() override;
  void Tone(double start, double frequency, double seconds) override;
  void Cancel(double from) override;
  // Writes the file (also done by the destructor); false when it cannot be written.
  bool Flush();
  const std::vector<int16_t>& Samples() const { return samples_; }

 private:
  std::string path_;
  std::vector<int16_t> samples_;
  bool flushed_ = false;
};

}  // namespace velm
