#include "script/ringtone.h"

#include "script/number_text.h"

namespace velm {

namespace {

// The character at position `position` (from 1) as a string; "" outside the text.
std::string_view CharacterAt(std::string_view text, size_t position) {
  if (position < 1 || position > text.size()) return {};
  return text.substr(position - 1, 1);
}

bool IsNoteLetter(std::string_view character) {
  if (character.empty()) return false;  // "" lies below "A"
  const char upper = static_cast<char>(
      character[0] >= 'a' && character[0] <= 'z' ? character[0] - ('a' - 'A') : character[0]);
  return upper >= 'A' && upper <= 'G';
}

std::string Repeated(char sign, int count) {
  return count > 0 ? std::string(static_cast<size_t>(count), sign) : std::string();
}

std::string ConvertToken(std::string_view token) {
  std::string duration(CharacterAt(token, 1));
  const size_t hash = token.find('#');
  std::string sharp;
  std::string note;
  if (hash != std::string_view::npos) {
    const size_t position = hash + 1;
    sharp = "#";
    note = CharacterAt(token, position + 1);
    if (!IsNoteLetter(note)) {
      note = CharacterAt(token, position - 1);
      // A token that starts with "#" and has no letter after it has no note at all; a sharp
      // sign without a note would only confuse the player, so it goes too.
      if (note.empty()) sharp.clear();
    }
  } else {
    note = CharacterAt(token, 2);
  }
  const std::string_view octave =
      token.empty() ? std::string_view() : token.substr(token.size() - 1);
  const int shifts = RoundToInt16(NumberOfText(octave)) - 1;

  std::string result = Repeated('>', shifts);
  const int16_t durationNumber = RoundToInt16(NumberOfText(duration));
  if (durationNumber != 0) {
    duration = "L" + duration;
  } else if (duration == "#") {
    duration.clear();
  }
  result += duration + note + sharp + Repeated('<', shifts);
  if (octave == "-") result = "P" + std::to_string(2 * durationNumber);
  return result;
}

}  // namespace

std::string ConvertRingtone(int16_t tempo, std::string_view text) {
  std::string out = "T" + std::to_string(tempo) + " ";
  std::string token;
  auto flush = [&] {
    out += ConvertToken(token);
    out += ' ';
    token.clear();
  };
  for (const char ch : text) {
    if (ch == ' ') {
      flush();
    } else if (ch != '.') {
      token += ch;
    }
  }
  flush();  // the blank appended after the text ends the last token
  return out;
}

}  // namespace velm
