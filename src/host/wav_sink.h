#pragma once
// The speaker's tones as a 16-bit mono WAV file: square waves at the exact frequencies and lengths
// laid on the emulated timeline. Sample 0 is Clock::Elapsed 0, so files of runs line up. Samples
// are written to the file as the speaker's clock passes them: only the tones still to come are
// held, so neither a long silence nor a long tone costs memory.

#include <cstdint>
#include <deque>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/devices/speaker.h"

namespace velm {

class WavSink : public SoundSink {
 public:
  static constexpr int kSampleRate = 44100;
  // The most samples a WAV file's 32-bit sizes can describe (about 13.5 hours); later sound is
  // dropped.
  static constexpr uint64_t kMaxSamples = (0xFFFFFFFFull - 36) / 2;

  // Opens (creates or empties) the file at once: check Ok(). `terminal` (may be null) hears
  // once when the file reaches `maxSamples`, the most it holds.
  explicit WavSink(std::string path, std::ostream* terminal = &std::cerr,
                   uint64_t maxSamples = kMaxSamples);
  ~WavSink() override;
  WavSink(const WavSink&) = delete;
  WavSink& operator=(const WavSink&) = delete;

  void Tone(double start, double frequency, double seconds) override;
  void Cancel(double from) override;
  void Advance(double now) override;
  // Writes every tone scheduled so far and completes the file, which stays open for more (a
  // later tone that starts before the written end loses its part there). False when the file
  // cannot be written.
  bool Flush();
  // The machine ends at `end`: the file is written up to that moment and closed; tones still to
  // come are dropped. Later calls change nothing. False when the file could not be written.
  bool Finish(double end);
  // Whether the file could be opened and everything so far written.
  bool Ok() const { return !failed_; }
  // Why the file could not be opened ("Permission denied"), "" when it could.
  const std::string& OpenError() const { return openError_; }
  // Samples in the file so far.
  uint64_t Written() const { return written_; }
  // Tones held for writing.
  size_t Held() const { return tones_.size(); }

 private:
  struct HeldTone {
    uint64_t origin;  // first sample of the tone as asked: its wave starts there on a rising edge
    uint64_t first;
    uint64_t last;  // one past the end
    double frequency;
  };
  // Writes the samples before `until`: the held tones, silence between them.
  void WriteUntil(uint64_t until);
  bool Complete();
  uint64_t SampleAt(double seconds) const;
  // Tells the terminal, once, that the file is full.
  void NoteFull();
  std::string path_;
  std::string openError_;
  std::ostream* terminal_;
  uint64_t maxSamples_;
  bool full_ = false;
  std::ofstream file_;
  bool failed_ = false;
  bool finished_ = false;
  uint64_t written_ = 0;
  std::deque<HeldTone> tones_;  // in time order, not overlapping, all from written_ on
};

}  // namespace velm
