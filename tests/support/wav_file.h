#pragma once
// Reading back the 16-bit mono WAV files that the WAV sink writes.

#include <cstdint>
#include <string>
#include <vector>

namespace velm::testing {

// The samples of the file's data chunk (empty when the file is missing or not of that form).
std::vector<int16_t> ReadWavSamples(const std::string& path);

// A stretch of sound: where it starts and ends (seconds) and its pitch, measured from the
// distance between its first and last rising edge.
struct HeardSound {
  double start = 0.0;
  double end = 0.0;
  double frequency = 0.0;
  double Seconds() const { return end - start; }
};

// Splits the samples into sounding stretches: runs without a zero sample, cut where the pitch
// changes (a rising edge later than one period of the stretch so far plus two samples).
std::vector<HeardSound> HeardSounds(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace velm::testing
