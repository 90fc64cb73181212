#pragma once
// Code page 437, the old PC's character set, from the host's Unicode text: what a keyboard driver
// of the old PC typed for a character, and the UTF-8 that shows a code again (replay files).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velm {

// Decodes one UTF-8 sequence at `pos` and moves `pos` past it: the code point, or -1 for a
// malformed sequence (of which one byte is passed over).
int32_t NextCodePoint(std::string_view text, size_t& pos);

// The code page 437 code of a character that can be typed: 32-126 as they are, 128-255 for the
// accented letters, symbols, box and Greek characters of the code page; nullopt for controls
// and characters the code page lacks.
std::optional<uint8_t> Cp437ForCodePoint(int32_t codePoint);

// Every character of UTF-8 text as its code page 437 code; characters 32-126 and the controls
// below 32 stay as they are, characters the code page lacks are dropped.
std::string Cp437FromUtf8(std::string_view utf8);

// The UTF-8 of a code 128-255 (the character the code page shows there); "" for others.
std::string Utf8ForCp437(uint8_t code);

// Text of the screen (codes as the old PC showed them) as UTF-8 for a host terminal: every code
// as the character the screen draws for it, controls included, so that no code reaches the
// terminal as a control of its own; line ends and tabs stay.
std::string Utf8FromCp437(std::string_view codes);

}  // namespace velm
