#pragma once
// A sound sink that keeps every tone the speaker schedules, for tests that ask what was heard.

#include <vector>

#include "platform/devices/speaker.h"

namespace velm::testing {

class ToneLog : public SoundSink {
 public:
  struct Entry {
    double start;
    double frequency;  // 0 = silence
    double seconds;
  };

  void Tone(double start, double frequency, double seconds) override {
    entries.push_back({start, frequency, seconds});
  }
  // Sounding tones of `frequency` (within 1 Hz).
  int Count(double frequency) const {
    int n = 0;
    for (const Entry& e : entries)
      n += (e.frequency > 0.0 && e.frequency > frequency - 1.0 && e.frequency < frequency + 1.0)
               ? 1
               : 0;
    return n;
  }
  // Sounding tones other than the 800 Hz bell that every pointer press rings.
  int Notes() const {
    int n = 0;
    for (const Entry& e : entries) n += (e.frequency > 0.0 && e.frequency != 800.0) ? 1 : 0;
    return n;
  }

  std::vector<Entry> entries;
};

}  // namespace velm::testing
