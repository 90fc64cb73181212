#pragma once
// Melodies in the compact ringtone notation of mobile phones (duration, optional sharp, note,
// octave per token; duration and "-" for a pause) turned into music strings for PlayMusic.

#include <cstdint>
#include <string>
#include <string_view>

namespace velm {

// "T" + tempo + " ", then each blank-separated token converted and followed by a blank. Octave
// shifts are relative and undone after each note, so the player's octave stays where it was.
std::string ConvertRingtone(int16_t tempo, std::string_view text);

}  // namespace velm
