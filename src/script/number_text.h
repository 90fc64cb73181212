#pragma once
// Numbers read from text, as scripts and the configuration read them: the number at the start of
// the text, rounded to the nearest integer with halves to even, into 16 bits.

#include <cstdint>
#include <string_view>

namespace velm {

// The numeric value at the start of `text`: leading blanks skipped, then an optional sign,
// digits with an optional point, fraction and exponent; "&H" hexadecimal, "&O" or "&" octal.
// Reading stops at the first character that does not fit; no number gives 0.
double NumberOfText(std::string_view text);

// Nearest integer, exact halves to the even neighbour, saturated to -32768..32767.
int16_t RoundToInt16(double value);

}  // namespace velm
