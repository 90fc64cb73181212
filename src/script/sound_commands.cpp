#include "script/sound_commands.h"

#include "script/arguments.h"
#include "script/ringtone.h"
#include "shell/shell.h"

namespace velm {

namespace {

// The keyword stands in column 1 and one separator follows it: the music starts right after.
constexpr size_t kPlayTextStart = 5;    // "play" + 1
constexpr size_t kNokiaTextStart = 10;  // "play.nokia" + 1

std::string_view Tail(std::string_view line, size_t start) {
  return start < line.size() ? line.substr(start) : std::string_view();
}

}  // namespace

std::string_view PlayMusicText(std::string_view line) {
  return Tail(line, kPlayTextStart);
}

std::string_view RingtoneText(std::string_view line) {
  return Tail(line, kNokiaTextStart);
}

void BeepStatement(Statement& statement) {
  statement.shell.pc.Beep();
}

void SoundStatement(Statement& statement) {
  // Values the speaker does not take (a frequency below 37 Hz, a negative duration) are skipped
  // by the speaker itself without a sound.
  const int16_t frequency = IntegerArgument(statement, 2);
  const int16_t duration = IntegerArgument(statement, 3);
  statement.shell.pc.PlayTone(frequency, duration);
}

void PlayStatement(Statement& statement) {
  // "play" alone has no music: nothing is played.
  const std::string_view music = PlayMusicText(statement.line);
  if (music.empty()) return;
  statement.shell.pc.PlayMusic(music);
}

void PlayNokiaStatement(Statement& statement) {
  Pc& pc = statement.shell.pc;
  pc.PlayMusic("MB");
  pc.PlayMusic(ConvertRingtone(kRingtoneTempo, RingtoneText(statement.line)));
}

}  // namespace velm
