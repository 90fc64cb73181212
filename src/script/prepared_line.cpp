#include "script/prepared_line.h"

#include <algorithm>

#include "script/keyword_table.h"
#include "script/number_text.h"

namespace velm {

PreparedLine::PreparedLine(const PreparedLine& other)
    : text_(other.text_),
      handler_(other.handler_),
      polls_(other.polls_),
      block_(other.block_),
      let_(other.let_),
      if_(other.if_),
      numbers_(other.numbers_),
      rounded_(other.rounded_) {}

PreparedLine& PreparedLine::operator=(const PreparedLine& other) {
  if (this == &other) return *this;
  text_ = other.text_;
  tokens_ = LineTokens(text_);
  handler_ = other.handler_;
  polls_ = other.polls_;
  block_ = other.block_;
  let_ = other.let_;
  if_ = other.if_;
  numbers_ = other.numbers_;
  rounded_ = other.rounded_;
  return *this;
}

void PreparedLine::Prepare(std::string_view text) {
  text_.assign(text);
  tokens_ = LineTokens(text_);
  const KeywordEntry* keyword = FindKeyword(tokens_(1));
  handler_ = keyword != nullptr ? keyword->handler : nullptr;
  polls_ = keyword != nullptr ? keyword->polls : Polls::Never;
  block_ = BlockWordOf(tokens_(1));
  let_ = LetFormOf(tokens_);
  if_ = IfFormOf(tokens_);
  const int kept = std::min(tokens_.Count(), LineTokens::kKept);
  for (int k = 0; k <= LineTokens::kKept; ++k) {
    const double number = k >= 1 && k <= kept ? NumberOfText(tokens_(k)) : 0.0;
    numbers_[static_cast<size_t>(k)] = number;
    rounded_[static_cast<size_t>(k)] = RoundToInt16(number);
  }
}

double PreparedLine::FreshNumber(int n) const {
  return NumberOfText(tokens_(n));
}

int16_t PreparedLine::FreshRounded(int n) const {
  return RoundToInt16(NumberOfText(tokens_(n)));
}

}  // namespace velm
