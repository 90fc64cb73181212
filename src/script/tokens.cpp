#include "script/tokens.h"

#include <cstddef>

namespace velm {

namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == ',';
}

// The token that starts at or after pos; its end in `end`. Empty when none is left.
std::string_view NextToken(std::string_view text, size_t& pos) {
  while (pos < text.size() && IsSeparator(text[pos])) ++pos;
  const size_t start = pos;
  while (pos < text.size() && !IsSeparator(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

}  // namespace

std::string_view TokenView(std::string_view text, int n) {
  if (n < 1) return {};
  std::string_view last;
  size_t pos = 0;
  for (int k = 1; k <= n; ++k) {
    const std::string_view token = NextToken(text, pos);
    if (token.empty()) return last;  // fewer than n tokens: the last one (or "" for none)
    last = token;
  }
  return last;
}

LineTokens::LineTokens(std::string_view text) : text_(text) {
  size_t pos = 0;
  for (;;) {
    const std::string_view token = NextToken(text, pos);
    if (token.empty()) break;
    if (count_ < kKept) kept_[static_cast<size_t>(count_)] = token;
    last_ = token;
    ++count_;
  }
  // Past the last token the last one is read: the kept places after it hold it too.
  for (int k = count_; k < kKept; ++k) kept_[static_cast<size_t>(k)] = last_;
}

}  // namespace velm
