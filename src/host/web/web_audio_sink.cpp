#include "host/web/web_audio_sink.h"

#include "host/sdl/tone_timeline.h"
#include "host/web/web_imports.h"
#include "platform/devices/clock.h"

namespace velm {

void WebAudioSink::Tone(double start, double frequency, double seconds) {
  // Rests, and tones nobody hears (SOUND 32767 is a timed silence), need no oscillator; they
  // still cut what sounded before them.
  if (!ToneTimeline::Audible(frequency)) {
    Cancel(start);
    return;
  }
  velm_web_tone(clock_.Elapsed(), start, frequency, seconds);
}

void WebAudioSink::Cancel(double from) {
  velm_web_cancel(clock_.Elapsed(), from);
}

}  // namespace velm
