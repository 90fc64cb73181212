#pragma once
// Numbers read from text, as scripts and the configuration read them: the number at the start of
// the text, rounded to the nearest integer with halves to even, into 16 bits.

#include <cmath>
#include <cstdint>
#include <string_view>

namespace velm {

// The numeric value at the start of `text`: leading blanks skipped, then an optional sign,
// digits with an optional point, fraction and exponent; "&H" hexadecimal, "&O" or "&" octal.
// Reading stops at the first character that does not fit; no number gives 0.
double NumberOfText(std::string_view text);

// Nearest integer, exact halves to the even neighbour, saturated to -32768..32767. Every
// statement rounds: kept inline.
inline int16_t RoundToInt16(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 32767.0) return 32767;
  if (value <= -32768.0) return -32768;
  // Adding and taking away 1.5 * 2^52 leaves the nearest integer, halves to even in the default
  // rounding mode, as nearbyint does, without the call.
  constexpr double kShift = 6755399441055744.0;
  return static_cast<int16_t>((value + kShift) - kShift);
}

}  // namespace velm
