#pragma once
// The speaker through SDL audio: tones go onto a timeline and are rendered a little ahead of the
// clock into the device's queue, so background music plays on while the shell runs.

#include <SDL_audio.h>

#include <string>
#include <vector>

#include "host/sdl/tone_timeline.h"
#include "platform/devices/speaker.h"

namespace velm {

class Clock;

class SdlAudioSink : public SoundSink {
 public:
  static constexpr int kSampleRate = 44100;
  // How far ahead of the clock the device's queue is kept filled, and the least that is
  // rendered at once.
  static constexpr double kLeadSeconds = 0.06;
  static constexpr double kChunkSeconds = 0.01;
  // The device's queue may drift this far from the clock before the timeline is anchored anew.
  static constexpr double kDriftSeconds = 0.1;

  explicit SdlAudioSink(const Clock& clock) : clock_(clock), timeline_(kSampleRate) {}
  ~SdlAudioSink() override;
  SdlAudioSink(const SdlAudioSink&) = delete;
  SdlAudioSink& operator=(const SdlAudioSink&) = delete;

  // Opens the default output device; false (and `error`) when there is none.
  bool Open(std::string& error);

  void Tone(double start, double frequency, double seconds) override;
  void Cancel(double from) override;
  // Keeps the device's queue filled up to the lead; call often (the host's polls and waits).
  void Pump();

 private:
  const Clock& clock_;
  ToneTimeline timeline_;
  SDL_AudioDeviceID device_ = 0;
  bool anchored_ = false;
  double renderedUntil_ = 0.0;  // emulated time of the next sample to queue
  std::vector<int16_t> buffer_;
};

}  // namespace velm
