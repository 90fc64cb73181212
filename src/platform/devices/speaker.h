#pragma once
// The PC speaker: a square-wave tone generator fed by Beep, PlayTone and the BASIC music-string
// language. Tones are laid on the emulated timeline (seconds of Clock::Elapsed) and handed to a
// sink as they are scheduled. The speaker never waits itself: each call returns the moment until
// which the caller must wait (foreground music, a full background queue).

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace velm {

class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // One tone (frequency 0 = silence) from `start` for `seconds`, on the emulated timeline.
  virtual void Tone(double start, double frequency, double seconds) = 0;
  // Everything scheduled from `from` on is cancelled (SOUND with duration 0).
  virtual void Cancel(double from) { (void)from; }
};

// A part of a music string that the player ignores: its position (from 0) and length in the text.
struct MusicSkip {
  size_t position = 0;
  size_t length = 0;
};
// Every part of `text` that PlayMusic skips: unknown letters, commands without their number or
// with one out of range, notes that do not exist (such as E#).
std::vector<MusicSkip> SkippedMusic(std::string_view text);

class Speaker {
 public:
  static constexpr int kQueueNotes = 32;
  static constexpr double kTicksPerSecond = 18.2;
  static constexpr int kNotes = 84;  // O0 C to O6 B

  // The frequency in whole hertz of note 12 * octave + semitone (0 = O0 C, 33 = O2 A = 440 Hz);
  // 0 outside 0-83.
  static int NoteFrequency(int note);
  // PlayTone's ranges: a duration of 0 to 65535 ticks (0 stops the sound) and, to sound, a
  // frequency of 37 to 32767 Hz. Anything else is refused without a sound.
  static bool TakesTicks(double ticks);
  static bool TakesFrequency(double frequency);

  void SetSink(SoundSink* sink) { sink_ = sink; }

  // Each returns the Clock::Elapsed moment until which the caller has to wait (<= now: none).
  double Beep(double now);                                      // 800 Hz, 1/4 s, returns at once
  double PlayTone(double now, double frequency, double ticks);  // ticks of 1/18.2 s
  double PlayMusic(double now, std::string_view text);

  bool Background() const { return background_; }
  int Octave() const { return octave_; }
  int Length() const { return length_; }
  int Tempo() const { return tempo_; }
  double Articulation() const { return articulation_; }  // share of a note that sounds
  // Notes not yet finished at `now`.
  int Pending(double now) const;
  // Where the scheduled sound ends.
  double BusyUntil() const { return end_; }

 private:
  double Schedule(double now, double frequency, double sound, double silence);
  // Drops the notes finished by `now`; then the moment at which no more than kQueueNotes remain.
  double QueueWait(double now);
  SoundSink* sink_ = nullptr;
  bool background_ = false;
  int octave_ = 4;
  int length_ = 4;
  int tempo_ = 120;
  double articulation_ = 7.0 / 8.0;  // MN
  double end_ = 0.0;
  double beepEnd_ = -1.0;  // a bell still to finish swallows the next one
  std::deque<double> noteEnds_;
};

}  // namespace velm
