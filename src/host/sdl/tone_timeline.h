#pragma once
// The speaker's tones on the emulated timeline, rendered to 16-bit samples: square waves at the
// exact frequencies, with short ramps at the edges of each tone so starts and stops do not click.

#include <cstddef>
#include <cstdint>
#include <deque>

namespace velm {

class ToneTimeline {
 public:
  // Samples a tone takes to fade in or out (well under a millisecond).
  static constexpr int kRampSamples = 24;
  static constexpr int16_t kAmplitude = 6000;
  // The square waves above this are inaudible (SOUND 32767 is a timed silence) and would only
  // alias.
  static constexpr double kHighestAudible = 20000.0;
  static constexpr double kLowestAudible = 15.0;

  explicit ToneTimeline(int sampleRate) : sampleRate_(sampleRate) {}

  int SampleRate() const { return sampleRate_; }
  // A tone from `start` for `seconds` (frequency 0 = a rest). A tone that starts before the end
  // of those already laid down replaces them from its start on.
  void Add(double start, double frequency, double seconds);
  // Cuts everything from `from` on.
  void Cancel(double from);
  // `count` samples starting at `from` seconds. Successive calls continue the wave and its ramp.
  void Render(double from, int count, int16_t* out);
  // Where the last tone ends (0 when there was none).
  double End() const { return tones_.empty() ? lastEnd_ : tones_.back().end; }
  // Whether rendering from `from` on gives nothing but silence.
  bool SilentFrom(double from) const;
  // Forgets tones that ended before `time`.
  void DropBefore(double time);
  size_t Tones() const { return tones_.size(); }
  // Whether a square wave of `frequency` is heard at all.
  static bool Audible(double frequency) {
    return frequency >= kLowestAudible && frequency <= kHighestAudible;
  }

 private:
  struct Tone {
    double start;
    double end;
    double frequency;
  };
  int sampleRate_;
  std::deque<Tone> tones_;
  double lastEnd_ = 0.0;
  double phase_ = 0.0;      // of the square wave, in periods (0 to 1)
  double frequency_ = 0.0;  // last audible frequency, kept for the fade-out
  int envelope_ = 0;        // 0 to kRampSamples
};

}  // namespace velm
