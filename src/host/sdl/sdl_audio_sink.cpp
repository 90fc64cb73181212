#include "host/sdl/sdl_audio_sink.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "host/sdl/silenced_stderr.h"
#include "platform/devices/clock.h"

namespace velm {

SdlAudioSink::~SdlAudioSink() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool SdlAudioSink::Open(std::string& error) {
  // What the sound libraries print while they look for a device stays off the terminal; the
  // caller reports a failure in one line.
  const SilencedStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = nullptr;  // queued audio
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioSink::Tone(double start, double frequency, double seconds) {
  timeline_.Add(start, frequency, seconds);
  Pump();
}

void SdlAudioSink::Cancel(double from) {
  // The speaker lays new sound from `from` on (a bell, a stop): what the device's queue holds
  // past the clock is dropped and rendered again, so the change is heard at once rather than
  // after the lead.
  if (device_ != 0 && anchored_ && from < renderedUntil_) {
    SDL_ClearQueuedAudio(device_);
    renderedUntil_ = std::min(renderedUntil_, clock_.Elapsed());
  }
  timeline_.Cancel(from);
}

void SdlAudioSink::Pump() {
  if (device_ == 0) return;
  const double now = clock_.Elapsed();
  const double queued =
      static_cast<double>(SDL_GetQueuedAudioSize(device_)) / sizeof(int16_t) / kSampleRate;
  if (anchored_ && queued == 0.0) anchored_ = false;  // ran dry: an underrun or the end of a tone
  if (anchored_ && std::abs(renderedUntil_ - queued - now) > kDriftSeconds) {
    // The device's clock and ours went apart (or the program stalled): start afresh.
    SDL_ClearQueuedAudio(device_);
    anchored_ = false;
  }
  if (!anchored_) {
    if (timeline_.SilentFrom(now)) {
      timeline_.DropBefore(now);
      return;
    }
    // After a run dry the device may be a little ahead of the clock: what it played is not
    // rendered twice.
    renderedUntil_ = std::max(now, renderedUntil_);
    anchored_ = true;
  }
  // Render up to the lead, but not past the end of the sound (its fade-out included): once the
  // queue runs dry the next tone anchors the timeline at its own start.
  const double fade = static_cast<double>(ToneTimeline::kRampSamples) / kSampleRate;
  const double until = std::min(now + kLeadSeconds, timeline_.End() + fade);
  if (until - renderedUntil_ < kChunkSeconds &&
      !(until > renderedUntil_ && until >= timeline_.End())) {
    return;
  }
  const int count = static_cast<int>(std::ceil((until - renderedUntil_) * kSampleRate));
  if (count <= 0) return;
  buffer_.resize(static_cast<size_t>(count));
  timeline_.Render(renderedUntil_, count, buffer_.data());
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(count * sizeof(int16_t)));
  renderedUntil_ += static_cast<double>(count) / kSampleRate;
  // Kept until the clock passes them: a cancel has them rendered again.
  timeline_.DropBefore(now);
}

}  // namespace velm
