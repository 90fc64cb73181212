#include "script/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/decimal_text.h"

namespace velm {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool StartsFractionOrExponent(char c) {
  return c == '.' || c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "&H..." and "&O..."/"&..." as the BASIC literals read them: a value that fits 16 bits is a
// 16-bit pattern (&HFFFF is -1), one that fits 32 bits a 32-bit pattern; larger values stay as
// they are and saturate when rounded.
double PrefixedNumber(std::string_view text, size_t pos) {
  int base = 8;
  if (pos < text.size() && (text[pos] == 'H' || text[pos] == 'h')) {
    base = 16;
    ++pos;
  } else if (pos < text.size() && (text[pos] == 'O' || text[pos] == 'o')) {
    ++pos;
  }
  double value = 0.0;
  for (; pos < text.size(); ++pos) {
    const int digit = HexDigit(text[pos]);
    if (digit < 0 || digit >= base) break;
    value = value * base + digit;
  }
  if (value <= 65535.0) return value >= 32768.0 ? value - 65536.0 : value;
  if (value <= 4294967295.0) return value >= 2147483648.0 ? value - 4294967296.0 : value;
  return value;
}

// Plain integers are by far the most common numbers in scripts: read them without strtod. False
// when the text needs the general reader.
bool ShortInteger(std::string_view text, size_t pos, double& value) {
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const size_t first = pos;
  long digits = 0;
  while (pos < text.size() && IsDigit(text[pos]) && pos - first < 9) {
    digits = digits * 10 + (text[pos] - '0');
    ++pos;
  }
  if (pos == first) return false;
  if (pos < text.size() && (IsDigit(text[pos]) || StartsFractionOrExponent(text[pos]))) {
    return false;
  }
  value = static_cast<double>(negative ? -digits : digits);
  return true;
}

// from_chars says only "out of range"; whether the number was too large or too small follows
// from the position of its first significant digit plus its exponent.
bool IsTooSmall(const std::string& number) {
  long magnitude = 0;
  bool point = false;
  bool significant = false;
  size_t i = 0;
  for (; i < number.size() && number[i] != 'e'; ++i) {
    if (number[i] == '.') {
      point = true;
    } else if (number[i] != '0' || significant) {
      significant = true;
      if (!point) ++magnitude;
    } else if (point) {
      --magnitude;
    }
  }
  if (!significant) return true;
  long exponent = 0;
  bool negative = false;
  if (++i < number.size() && (number[i] == '-' || number[i] == '+')) negative = number[i++] == '-';
  for (; i < number.size() && exponent < 100000; ++i) exponent = exponent * 10 + (number[i] - '0');
  return magnitude + (negative ? -exponent : exponent) <= 0;
}

}  // namespace

double NumberOfText(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos < text.size() && text[pos] == '&') return PrefixedNumber(text, pos + 1);
  double quick = 0.0;
  if (ShortInteger(text, pos, quick)) return quick;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  std::string number;
  bool digits = false;
  while (pos < text.size() && IsDigit(text[pos])) {
    number += text[pos++];
    digits = true;
  }
  if (pos < text.size() && text[pos] == '.') {
    number += text[pos++];
    while (pos < text.size() && IsDigit(text[pos])) {
      number += text[pos++];
      digits = true;
    }
  }
  if (!digits) return 0.0;
  if (pos < text.size() &&
      (text[pos] == 'e' || text[pos] == 'E' || text[pos] == 'd' || text[pos] == 'D')) {
    size_t exp = pos + 1;
    std::string exponent = "e";
    if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) exponent += text[exp++];
    if (exp < text.size() && IsDigit(text[exp])) {
      while (exp < text.size() && IsDigit(text[exp])) exponent += text[exp++];
      number += exponent;
    }
  }
  // from_chars reads the same way in every locale; out of range it leaves value untouched.
  double value = HUGE_VAL;
  const auto [end, error] = ReadDouble(number.data(), number.data() + number.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    value = IsTooSmall(number) ? 0.0 : HUGE_VAL;
  }
  return negative ? -value : value;
}

}  // namespace velm
