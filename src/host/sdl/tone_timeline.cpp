/*
 * Keeps a queue of tones sorted by start and free of overlaps, and turns it into samples. Add
 * makes room through Cancel, which gives that order; Render walks the queue once per call and
 * carries phase, frequency and envelope over to the next call.
 */
#include "host/sdl/tone_timeline.h"

#include <algorithm>

namespace velm {

void ToneTimeline::Add(double start, double frequency, double seconds) {
  // Written this way round, the test also turns away NaN.
  if (!(seconds > 0.0)) return;
  Cancel(start);
  tones_.push_back({start, start + seconds, frequency});
}

void ToneTimeline::Cancel(double from) {
  while (!tones_.empty() && tones_.back().start >= from) tones_.pop_back();
  if (!tones_.empty() && tones_.back().end > from) tones_.back().end = from;
}

bool ToneTimeline::SilentFrom(double from) const {
  // A ramp still fading makes sound even with no tone left.
  if (envelope_ > 0) return false;
  return std::none_of(tones_.begin(), tones_.end(),
                      [&](const Tone& tone) { return tone.end > from && Audible(tone.frequency); });
}

void ToneTimeline::DropBefore(double time) {
  while (!tones_.empty() && tones_.front().end < time) {
    lastEnd_ = tones_.front().end;
    tones_.pop_front();
  }
}

void ToneTimeline::Render(double from, int count, int16_t* out) {
  size_t next = 0;  // first tone that may still cover a sample
  for (int i = 0; i < count; ++i) {
    const double t = from + static_cast<double>(i) / sampleRate_;
    while (next < tones_.size() && tones_[next].end <= t) ++next;
    bool sounding = false;
    if (next < tones_.size() && tones_[next].start <= t && Audible(tones_[next].frequency)) {
      sounding = true;
      frequency_ = tones_[next].frequency;
    }
    if (sounding && envelope_ < kRampSamples) ++envelope_;
    if (!sounding && envelope_ > 0) --envelope_;
    if (envelope_ == 0) {
      out[i] = 0;
      // The next tone then begins at the start of its high half.
      phase_ = 0.0;
      continue;
    }
    const int level = phase_ < 0.5 ? kAmplitude : -kAmplitude;
    // Halfway up the ramp, 6000 * 12 / 24 gives 3000.
    out[i] = static_cast<int16_t>(level * envelope_ / kRampSamples);
    phase_ += frequency_ / sampleRate_;
    phase_ -= static_cast<int>(phase_);
  }
}

}  // namespace velm
