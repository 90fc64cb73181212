/*
 * Turns a line's text into ready-to-read values when it is loaded, so that running it parses
 * nothing again for the kept tokens. Everything derives from text_ through tokens_, and numbers_,
 * rounded_ and keys_ share one index.
 */
#include "script/prepared_line.h"

#include "script/keyword_table.h"
#include "script/number_text.h"

namespace velm {

// tokens_ is left out of the list on purpose: its default initializer cuts the copied text_, which
// is declared before it. Copying other's tokens would leave views into the other line's string.
PreparedLine::PreparedLine(const PreparedLine& other)
    : text_(other.text_),
      handler_(other.handler_),
      polls_(other.polls_),
      block_(other.block_),
      let_(other.let_),
      if_(other.if_),
      numbers_(other.numbers_),
      rounded_(other.rounded_),
      keys_(other.keys_) {}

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
  keys_ = other.keys_;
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
  // Place 0 is token 0 (""); places past the last token read the last one, as tokens_ does.
  for (size_t k = 0; k < numbers_.size(); ++k) {
    // With two tokens, place 3 copies place 2. Places 0 and 1 are read even for an empty line, so
    // there is something to repeat.
    if (k > 1 && static_cast<int>(k) > tokens_.Count()) {
      numbers_[k] = numbers_[k - 1];
      rounded_[k] = rounded_[k - 1];
      keys_[k] = keys_[k - 1];
      continue;
    }
    const std::string_view token = tokens_(static_cast<int>(k));
    numbers_[k] = NumberOfText(token);
    rounded_[k] = RoundToInt16(numbers_[k]);
    keys_[k] = NameKeyOf(token);
  }
}

double PreparedLine::FreshNumber(int n) const {
  return NumberOfText(tokens_(n));
}

int16_t PreparedLine::FreshRounded(int n) const {
  return RoundToInt16(NumberOfText(tokens_(n)));
}

}  // namespace velm
