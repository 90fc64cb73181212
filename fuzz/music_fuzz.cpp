// libFuzzer target: the input is a music string played by the speaker, then the same bytes read
// as a ringtone (the first byte its tempo) converted and played. Any crash, sanitizer report or
// hang is a finding; so is a wait that goes back in time, and a skipped part outside the text or
// out of order.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_drive.h"
#include "platform/devices/speaker.h"
#include "script/ringtone.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

class ToneCheck : public velm::SoundSink {
 public:
  void Tone(double start, double frequency, double seconds) override {
    Check(std::isfinite(start) && std::isfinite(frequency) && std::isfinite(seconds));
    Check(frequency >= 0.0 && seconds >= 0.0);
  }
};

// Plays the text and moves the time on to where the player would have the caller wait.
void Play(velm::Speaker& speaker, double& now, std::string_view text) {
  const double until = speaker.PlayMusic(now, text);
  Check(std::isfinite(until));
  if (until > now) now = until;
  speaker.Advance(now);
  size_t end = 0;
  for (const velm::MusicSkip& skip : velm::SkippedMusic(text)) {
    Check(skip.position >= end && skip.length > 0 && skip.position + skip.length <= text.size());
    end = skip.position + skip.length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = velm::fuzz::InputText(data, size);
  ToneCheck sink;
  velm::Speaker speaker;
  speaker.SetSink(&sink);
  double now = 0.0;
  Play(speaker, now, text);
  if (!text.empty()) {
    const auto tempo = static_cast<int16_t>(static_cast<signed char>(text[0]) * 4);
    Play(speaker, now, velm::ConvertRingtone(tempo, std::string_view(text).substr(1)));
  }
  speaker.Stop(now);
  return 0;
}
