#include "platform/devices/speaker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace velm {

namespace {

constexpr double kMinFrequency = 37.0;
constexpr double kMaxFrequency = 32767.0;
constexpr double kMaxTicks = 65535.0;
// The longest note the player accepts: 65535 of its 2.5 ms units (a longer one is refused).
constexpr double kMaxNoteSeconds = 65535 * 0.0025;

// The top octave in whole hertz; lower octaves halve it, rounding up on a shifted-out 1.
constexpr std::array<int, 12> kTopOctave = {4186, 4435, 4699, 4978, 5274, 5588,
                                            5920, 6272, 6645, 7040, 7459, 7902};

constexpr std::array<int, Speaker::kNotes> MakePitchTable() {
  std::array<int, Speaker::kNotes> table{};
  for (int note = 0; note < Speaker::kNotes; ++note) {
    const int top = kTopOctave[static_cast<size_t>(note % 12)];
    const int shift = 6 - note / 12;
    table[static_cast<size_t>(note)] =
        shift == 0 ? top : (top >> shift) + ((top >> (shift - 1)) & 1);
  }
  return table;
}

constexpr std::array<int, Speaker::kNotes> kPitch = MakePitchTable();

// Semitones above C of the letters A to G.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

enum class Command {
  Skip,  // text the player does not take: ignored
  Note,  // value = semitone above C (may be -1 or 12 before validation), length, dots
  NoteNumber,
  Octave,
  OctaveUp,
  OctaveDown,
  Length,
  Tempo,
  Pause,
  Normal,
  Legato,
  Staccato,
  Foreground,
  Background,
};

struct MusicCommand {
  Command command = Command::Skip;
  int value = 0;
  int length = 0;  // notes: 0 = the current default length
  int dots = 0;
};

// Reads the music-string language one command at a time. Blanks are skipped everywhere (also
// inside numbers), letters are folded to capitals. A command with a missing or out-of-range
// number comes back as Skip, so one bad command never stops the rest of the string.
class MusicReader {
 public:
  explicit MusicReader(std::string_view text) : text_(text) {}

  bool AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size();
  }
  // Where the next command starts (after AtEnd) or where the last one ended.
  size_t Position() const { return pos_; }

  MusicCommand Next() {
    const char c = Take();
    if (c >= 'A' && c <= 'G') return ReadNote(c);
    switch (c) {
      case 'N': {
        const std::optional<int> n = Number();
        const int dots = Dots();
        if (!n || *n < 0 || *n > 84) return {};
        return {Command::NoteNumber, *n, 0, dots};
      }
      case 'O':
        return Ranged(Command::Octave, 0, 6);
      case 'L':
        return Ranged(Command::Length, 1, 64);
      case 'T':
        return Ranged(Command::Tempo, 32, 255);
      case 'P': {
        const std::optional<int> n = Number();
        const int dots = Dots();
        if (!n || *n < 0 || *n > 64) return {};
        if (*n == 0) return {};  // P0 does nothing
        return {Command::Pause, *n, 0, dots};
      }
      case '<':
        return {Command::OctaveDown};
      case '>':
        return {Command::OctaveUp};
      case 'M':
        switch (Take()) {  // "M" and its letter form one command; any other letter is dropped
          case 'N':
            return {Command::Normal};
          case 'L':
            return {Command::Legato};
          case 'S':
            return {Command::Staccato};
          case 'F':
            return {Command::Foreground};
          case 'B':
            return {Command::Background};
          default:
            return {};
        }
      case 'X':  // a sub-string by variable reference: there are no variables here
        SkipReference();
        return {};
      default:
        if (c >= '0' && c <= '9') {  // a number no command asked for
          --pos_;
          (void)Number();
        }
        return {};  // unknown letters, stray dots, ';' and the like
    }
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  char Peek() {
    SkipBlanks();
    if (pos_ >= text_.size()) return '\0';
    const char c = text_[pos_];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }

  char Take() {
    const char c = Peek();
    if (pos_ < text_.size()) ++pos_;
    return c;
  }

  // "=name;": a numeric argument from a variable, which this player does not have.
  void SkipReference() {
    while (pos_ < text_.size() && text_[pos_] != ';') ++pos_;
    if (pos_ < text_.size()) ++pos_;
  }

  // Digits (a ';' right after them is swallowed); nullopt when there are none. Values beyond
  // what any command takes are capped so they stay out of range without overflowing; a variable
  // reference reads as -1, which no command takes.
  std::optional<int> Number() {
    if (Peek() == '=') {
      SkipReference();
      return -1;
    }
    if (Peek() < '0' || Peek() > '9') return std::nullopt;
    int value = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      value = std::min(value * 10 + (text_[pos_] - '0'), 100000);
      ++pos_;
    }
    if (Peek() == ';') ++pos_;
    return value;
  }

  int Dots() {
    int dots = 0;
    while (Peek() == '.') {
      ++pos_;
      dots = std::min(dots + 1, 64);
    }
    return dots;
  }

  MusicCommand Ranged(Command command, int low, int high) {
    const std::optional<int> n = Number();
    if (!n || *n < low || *n > high) return {};
    return {command, *n};
  }

  MusicCommand ReadNote(char letter) {
    const int semitone = kLetterSemitone[static_cast<size_t>(letter - 'A')];
    int shift = 0;
    const char accidental = Peek();
    if (accidental == '#' || accidental == '+') {
      shift = 1;
      ++pos_;
    } else if (accidental == '-') {
      shift = -1;
      ++pos_;
    }
    const std::optional<int> length = Number();
    const int dots = Dots();
    if (length && (*length < 0 || *length > 64)) return {};
    // Only the black keys: B#, E#, C- and F- do not exist.
    const bool blackKey =
        shift == 0 || (shift > 0 ? letter != 'B' && letter != 'E' : letter != 'C' && letter != 'F');
    if (!blackKey) return {};
    return {Command::Note, semitone + shift, length.value_or(0), dots};
  }

  std::string_view text_;
  size_t pos_ = 0;
};

double Dotted(double seconds, int dots) {
  for (int i = 0; i < dots; ++i) seconds *= 1.5;
  return seconds;
}

}  // namespace

std::vector<MusicSkip> SkippedMusic(std::string_view text) {
  std::vector<MusicSkip> skipped;
  MusicReader reader(text);
  while (!reader.AtEnd()) {
    const size_t start = reader.Position();
    if (reader.Next().command != Command::Skip) continue;
    const size_t length = reader.Position() - start;
    // Skips side by side are one part.
    if (!skipped.empty() && skipped.back().position + skipped.back().length == start) {
      skipped.back().length += length;
    } else {
      skipped.push_back({start, length});
    }
  }
  return skipped;
}

bool Speaker::TakesTicks(double ticks) {
  return std::isfinite(ticks) && ticks >= 0.0 && ticks <= kMaxTicks;
}

bool Speaker::TakesFrequency(double frequency) {
  return std::isfinite(frequency) && frequency >= kMinFrequency && frequency <= kMaxFrequency;
}

int Speaker::NoteFrequency(int note) {
  if (note < 0 || note >= kNotes) return 0;
  return kPitch[static_cast<size_t>(note)];
}

Speaker::Entry Speaker::Before(const Entry& entry, double at) {
  Entry part = entry;
  part.sound = std::clamp(at - entry.start, 0.0, entry.sound);
  part.silence = std::clamp(at - entry.start - part.sound, 0.0, entry.silence);
  part.counted = false;
  return part;
}

Speaker::Entry Speaker::From(const Entry& entry, double at) {
  const Entry before = Before(entry, at);
  Entry part = entry;
  part.start = entry.start + before.sound + before.silence;
  part.sound = entry.sound - before.sound;
  part.silence = entry.silence - before.silence;
  return part;
}

void Speaker::Emit(const Entry& entry) {
  if (sink_ == nullptr) return;
  if (entry.sound > 0.0) sink_->Tone(entry.start, entry.frequency, entry.sound);
  if (entry.silence > 0.0) sink_->Tone(entry.start + entry.sound, 0.0, entry.silence);
}

void Speaker::Drop(double now) {
  while (!timeline_.empty() && timeline_.front().End() <= now) timeline_.pop_front();
  if (sink_ != nullptr) sink_->Advance(now);
}

void Speaker::AdvanceSink(double now) {
  nextAdvance_ = now + kAdvanceSeconds;
  Drop(now);
}

double Speaker::Schedule(double now, double frequency, double sound, double silence) {
  Entry entry;
  entry.start = std::max(now, end_);
  entry.sound = sound;
  entry.silence = silence;
  entry.frequency = frequency;
  timeline_.push_back(entry);
  Emit(entry);
  end_ = entry.End();
  return entry.start;
}

double Speaker::QueueWait(double now) {
  Drop(now);
  const int waiting = Pending(now);
  // The caller goes on once all but kQueueNotes of the waiting notes have finished.
  int toFinish = waiting - kQueueNotes;
  for (const Entry& entry : timeline_) {
    if (toFinish <= 0) break;
    if (entry.counted && !entry.bell && --toFinish == 0) return entry.End();
  }
  return now;
}

int Speaker::Pending(double now) const {
  return static_cast<int>(std::count_if(timeline_.begin(), timeline_.end(), [&](const Entry& e) {
    return e.counted && !e.bell && e.End() > now;
  }));
}

double Speaker::Beep(double now) {
  Drop(now);
  const double at = std::max(now, bellEnd_);
  if (at - now > kBellBacklogSeconds + 1e-9) return now;  // backlog full
  constexpr double kBellSeconds = kBeepSeconds + kBellGapSeconds;
  // Whatever sounds from `at` on waits for the bell; a note it interrupts goes on after it.
  std::deque<Entry> timeline;
  std::vector<Entry> moved;
  for (const Entry& entry : timeline_) {
    if (entry.End() <= at) {
      timeline.push_back(entry);
      continue;
    }
    Entry later = entry;
    if (entry.start < at) {
      timeline.push_back(Before(entry, at));
      later = From(entry, at);
    }
    later.start += kBellSeconds;
    moved.push_back(later);
  }
  Entry bell;
  bell.start = at;
  bell.sound = kBeepSeconds;
  bell.silence = kBellGapSeconds;
  bell.frequency = kBeepFrequency;
  bell.bell = true;
  timeline.push_back(bell);
  timeline.insert(timeline.end(), moved.begin(), moved.end());
  timeline_ = std::move(timeline);
  if (sink_ != nullptr && end_ > at) sink_->Cancel(at);
  Emit(bell);
  for (const Entry& entry : moved) Emit(entry);
  end_ = end_ > at ? end_ + kBellSeconds : bell.End();
  bellEnd_ = bell.End();
  return now;
}

void Speaker::Stop(double now) {
  Drop(now);
  // Nothing sounds, or only bells: nothing to stop.
  if (std::none_of(timeline_.begin(), timeline_.end(), [](const Entry& e) { return !e.bell; })) {
    return;
  }
  std::deque<Entry> timeline;
  for (const Entry& entry : timeline_) {
    if (entry.bell) {
      timeline.push_back(entry);
    } else if (entry.start < now) {  // the part already heard stays on the timeline
      timeline.push_back(Before(entry, now));
    }
  }
  timeline_ = std::move(timeline);
  if (sink_ != nullptr) sink_->Cancel(now);
  end_ = now;
  for (const Entry& entry : timeline_) {
    if (!entry.bell || entry.End() <= now) continue;
    const Entry rest = entry.start < now ? From(entry, now) : entry;  // the bells ring on
    Emit(rest);
    end_ = std::max(end_, rest.End());
  }
}

double Speaker::PlayTone(double now, double frequency, double ticks) {
  if (!TakesTicks(ticks)) return now;
  if (ticks == 0.0) {  // stops the sound and empties the queue
    Stop(now);
    return now;
  }
  if (!TakesFrequency(frequency)) return now;
  Drop(now);
  const double start = Schedule(now, frequency, ticks / kTicksPerSecond, 0.0);
  return background_ ? QueueWait(now) : start;
}

double Speaker::PlayMusic(double now, std::string_view text) {
  Drop(now);
  MusicReader reader(text);
  std::optional<double> foregroundStart;
  auto play = [&](double frequency, double seconds, double sounding) {
    if (seconds <= 0.0 || seconds > kMaxNoteSeconds) return;  // refused
    const double sound = seconds * sounding;
    const double start = Schedule(now, frequency, sound, seconds - sound);
    if (!background_) foregroundStart = start;
  };
  auto noteSeconds = [&](int length, int dots) {
    return Dotted(240.0 / (tempo_ * static_cast<double>(length)), dots);
  };
  while (!reader.AtEnd()) {
    const MusicCommand c = reader.Next();
    switch (c.command) {
      case Command::Skip:
        break;
      case Command::Note: {
        const int note = octave_ * 12 + c.value;
        const double seconds = noteSeconds(c.length > 0 ? c.length : length_, c.dots);
        play(NoteFrequency(note), seconds, articulation_);
        break;
      }
      case Command::NoteNumber: {
        const double seconds = noteSeconds(length_, c.dots);
        if (c.value == 0) {
          play(0.0, seconds, 0.0);  // N0: a rest of the current length
        } else {
          play(NoteFrequency(c.value - 1), seconds, articulation_);
        }
        break;
      }
      case Command::Pause:
        play(0.0, noteSeconds(c.value, c.dots), 0.0);
        break;
      case Command::Octave:
        octave_ = c.value;
        break;
      case Command::OctaveUp:
        octave_ = std::min(octave_ + 1, 6);
        break;
      case Command::OctaveDown:
        octave_ = std::max(octave_ - 1, 0);
        break;
      case Command::Length:
        length_ = c.value;
        break;
      case Command::Tempo:
        tempo_ = c.value;
        break;
      // Every "M" setting but "MB" returns to the foreground: background music with legato is
      // written "ML MB".
      case Command::Normal:
        articulation_ = 7.0 / 8.0;
        background_ = false;
        break;
      case Command::Legato:
        articulation_ = 1.0;
        background_ = false;
        break;
      case Command::Staccato:
        articulation_ = 3.0 / 4.0;
        background_ = false;
        break;
      case Command::Foreground:
        background_ = false;
        break;
      case Command::Background:
        background_ = true;
        break;
    }
  }
  const double queued = QueueWait(now);
  return foregroundStart ? std::max(*foregroundStart, queued) : queued;
}

}  // namespace velm
