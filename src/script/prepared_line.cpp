#include "script/prepared_line.h"

#include <algorithm>

#include "script/keyword_table.h"
#include "script/number_text.h"

namespace velm {

PreparedLine::PreparedLine(const PreparedLine& other)
    : text_(other.text_),
      handler_(other.handler_),
      numbers_(other.numbers_),
      rounded_(other.rounded_) {}

PreparedLine& PreparedLine::operator=(const PreparedLine& other) {
  if (this == &other) return *this;
  text_ = other.text_;
  tokens_ = LineTokens(text_);
  handler_ = other.handler_;
  numbers_ = other.numbers_;
  rounded_ = other.rounded_;
  return *this;
}

void PreparedLine::Prepare(std::string_view text) {
  text_.assign(text);
  tokens_ = LineTokens(text_);
  handler_ = FindStatementHandler(tokens_(1));
  const int kept = std::min(tokens_.Count(), LineTokens::kKept);
  for (int k = 0; k <= LineTokens::kKept; ++k) {
    const double number = k >= 1 && k <= kept ? NumberOfText(tokens_(k)) : 0.0;
    numbers_[static_cast<size_t>(k)] = number;
    rounded_[static_cast<size_t>(k)] = RoundToInt16(number);
  }
}

int PreparedLine::NumberIndex(int n) const {
  // Past the last token NthToken gives the last one; before the first it gives "".
  const int k = std::max(0, std::min(n, tokens_.Count()));
  return k <= LineTokens::kKept ? k : -1;
}

double PreparedLine::Number(int n) const {
  const int index = NumberIndex(n);
  if (index < 0) return NumberOfText(tokens_(n));
  return numbers_[static_cast<size_t>(index)];
}

int16_t PreparedLine::Rounded(int n) const {
  const int index = NumberIndex(n);
  if (index < 0) return RoundToInt16(NumberOfText(tokens_(n)));
  return rounded_[static_cast<size_t>(index)];
}

}  // namespace velm
