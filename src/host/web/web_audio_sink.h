#pragma once
// The speaker through the page's Web Audio: each tone becomes a square-wave oscillator on the
// audio clock, scheduled as the speaker lays it down, so background music plays on by itself.

#include "platform/devices/speaker.h"

namespace velm {

class Clock;

class WebAudioSink : public SoundSink {
 public:
  explicit WebAudioSink(const Clock& clock) : clock_(clock) {}
  void Tone(double start, double frequency, double seconds) override;
  void Cancel(double from) override;

 private:
  const Clock& clock_;
};

}  // namespace velm
