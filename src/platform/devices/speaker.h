#pragma once
// The PC speaker: a square-wave tone generator fed by Beep, PlayTone and the BASIC music-string
// language. Tones are laid on the emulated timeline (seconds of Clock::Elapsed) and handed to a
// sink as they are scheduled. The speaker never waits itself: each call returns the moment until
// which the caller must wait (the start of its last foreground tone, room in a full background
// queue). A bell never waits: it sounds at once, or right after the bells still ringing, and
// whatever else plays is moved on by its length.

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
  // Everything scheduled from `from` on is cancelled; the speaker may lay new tones there.
  virtual void Cancel(double from) { (void)from; }
  // Nothing before `now` changes any more (tones and cancels all start at `now` or later).
  virtual void Advance(double now) { (void)now; }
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
  static constexpr double kBeepFrequency = 800.0;
  static constexpr double kBeepSeconds = 0.25;
  // A short silence after each bell, so bells in a row are heard one by one.
  static constexpr double kBellGapSeconds = 0.05;
  // A bell asked for while others ring follows them; one that would start later than this after
  // it was asked for is dropped, so a stream of clicks cannot pile up a long backlog.
  static constexpr double kBellBacklogSeconds = 1.0;

  // The frequency in whole hertz of note 12 * octave + semitone (0 = O0 C, 33 = O2 A = 440 Hz);
  // 0 outside 0-83.
  static int NoteFrequency(int note);
  // PlayTone's ranges: a duration of 0 to 65535 ticks (0 stops the sound) and, to sound, a
  // frequency of 37 to 32767 Hz. Anything else is refused without a sound.
  static bool TakesTicks(double ticks);
  static bool TakesFrequency(double frequency);

  void SetSink(SoundSink* sink) { sink_ = sink; }

  // Each returns the Clock::Elapsed moment until which the caller has to wait (<= now: none).
  // In the foreground that is the start of the call's last tone, so each call waits for the
  // sound before it; in the background, room in the queue.
  double Beep(double now);                                      // 800 Hz, 1/4 s, returns at once
  double PlayTone(double now, double frequency, double ticks);  // ticks of 1/18.2 s; 0 = Stop
  double PlayMusic(double now, std::string_view text);
  // Silences everything but the bells from `now` on and empties the queue.
  void Stop(double now);
  // The clock has reached `now`: the front end calls this as time passes, and the sink hears of
  // it at most every kAdvanceSeconds, so a capture writes its samples as the run goes.
  static constexpr double kAdvanceSeconds = 0.1;
  void Advance(double now) {
    if (now >= nextAdvance_) AdvanceSink(now);
  }
  // Advance does nothing before this moment (a front end need not call it earlier).
  double NextAdvance() const { return nextAdvance_; }

  bool Background() const { return background_; }
  int Octave() const { return octave_; }
  int Length() const { return length_; }
  int Tempo() const { return tempo_; }
  double Articulation() const { return articulation_; }  // share of a note that sounds
  // Notes (and tones) not yet finished at `now`; bells do not count.
  int Pending(double now) const;
  // Where the scheduled sound ends, bells included.
  double BusyUntil() const { return end_; }

 private:
  // One stretch of the timeline: `sound` seconds of the frequency, then `silence`.
  struct Entry {
    double start = 0.0;
    double sound = 0.0;
    double silence = 0.0;
    double frequency = 0.0;
    bool bell = false;
    bool counted = true;  // a queued note (the part of a note before a bell is not)
    double End() const { return start + sound + silence; }
  };
  // The part of an entry before `at` (not counted as a note) and the part from `at` on.
  static Entry Before(const Entry& entry, double at);
  static Entry From(const Entry& entry, double at);
  // Lays a note after what is scheduled; returns its start.
  double Schedule(double now, double frequency, double sound, double silence);
  void Emit(const Entry& entry);
  // Forgets what has finished by `now` and tells the sink.
  void Drop(double now);
  void AdvanceSink(double now);
  // Then the moment at which no more than kQueueNotes remain.
  double QueueWait(double now);
  SoundSink* sink_ = nullptr;
  bool background_ = false;
  int octave_ = 4;
  int length_ = 4;
  int tempo_ = 120;
  double articulation_ = 7.0 / 8.0;  // MN
  double end_ = 0.0;
  double bellEnd_ = 0.0;  // where the last bell ends
  double nextAdvance_ = 0.0;
  // What has not finished yet, in time order and without overlaps. It holds at most the queue's
  // notes, the bells of the backlog and the pieces of a note that a bell split.
  std::deque<Entry> timeline_;
};

}  // namespace velm
