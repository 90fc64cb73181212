#pragma once
// "beep", "sound", "play" and "play.nokia": the statements that use the PC speaker.

#include <cstdint>
#include <string_view>

#include "script/statement.h"

namespace velm {

// "play.nokia" converts its ringtone at this tempo.
inline constexpr int16_t kRingtoneTempo = 160;

// The music of a "play" line: the line from its 6th character on ("" when there is none).
std::string_view PlayMusicText(std::string_view line);
// The ringtone of a "play.nokia" line: the line from its 11th character on.
std::string_view RingtoneText(std::string_view line);

void BeepStatement(Statement& statement);
void SoundStatement(Statement& statement);
void PlayStatement(Statement& statement);
void PlayNokiaStatement(Statement& statement);

}  // namespace velm
