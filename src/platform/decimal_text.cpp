#include "platform/decimal_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace velm {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool StartsWithWord(const char* p, const char* last, const char* word) {
  for (; *word != '\0'; ++word, ++p) {
    if (p == last || (*p | 0x20) != *word) return false;
  }
  return true;
}

}  // namespace

std::from_chars_result ReadDoubleThroughStrtod(const char* first, const char* last, double& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  // What from_chars takes after the sign: digits or a point with digits, or inf / nan; strtod
  // would also take blanks, "+" and "0x".
  const bool number = p != last && (IsDigit(*p) || (*p == '.' && p + 1 != last && IsDigit(p[1])));
  const bool word = StartsWithWord(p, last, "inf") || StartsWithWord(p, last, "nan");
  if (!number && !word) return {first, std::errc::invalid_argument};
  if (number) {
    // Hexadecimal is not the general format: "0x1p3" is the number 0 followed by "x1p3".
    while (p != last && IsDigit(*p)) ++p;
    if (p != last && *p == '.') {
      ++p;
      while (p != last && IsDigit(*p)) ++p;
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
      const char* exponent = p + 1;
      if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
      if (exponent != last && IsDigit(*exponent)) {
        p = exponent;
        while (p != last && IsDigit(*p)) ++p;
      }
    }
  }
  const std::string text(first, number ? p : last);
  errno = 0;
  char* end = nullptr;
  const double read = std::strtod(text.c_str(), &end);
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE && (read == 0.0 || std::isinf(read))) {
    return {stop, std::errc::result_out_of_range};
  }
  value = read;
  return {stop, std::errc()};
}

std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  return ReadDoubleThroughStrtod(first, last, value);
#endif
}

}  // namespace velm
