#pragma once
// A script line prepared once, when it is loaded: its tokens cut, the number and name key of
// each token read and the statement its keyword names looked up. Lines never change after
// loading, so every pass reads this instead of the text. It holds the text it was made from; a
// slot's lines are kept as these (see ScriptLines).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "script/same_text.h"
#include "script/statement_form.h"
#include "script/tokens.h"
#include "script/variable_names.h"

namespace velm {

struct Statement;
using StatementHandler = void (*)(Statement&);

// Whether a statement handler can reach one of the PC's waits (sleep, input, sound, drawing on
// the retrace): in the browser those give the page a turn.
enum class Polls : uint8_t { Maybe, Never };

// What a line's keyword means to the search for the "end_if" of an "if" block.
enum class BlockWord : uint8_t { Other, If, EndIf };

// The BlockWord of a keyword (token 1 of a line).
inline BlockWord BlockWordOf(std::string_view keyword) {
  if (keyword == "if") return BlockWord::If;
  if (keyword == "end_if") return BlockWord::EndIf;
  return BlockWord::Other;
}

class PreparedLine {
 public:
  PreparedLine() = default;  // the empty line
  explicit PreparedLine(std::string_view text) { Prepare(text); }
  // A copy cuts its own text: the tokens are views into it.
  PreparedLine(const PreparedLine& other);
  PreparedLine& operator=(const PreparedLine& other);

  // Prepares `text` in place of what was here.
  void Prepare(std::string_view text);

  const std::string& Text() const { return text_; }
  // The statement of the keyword (token 1); nullptr for a word that is no keyword.
  StatementHandler Handler() const { return handler_; }
  // Whether that handler can poll; Never for a line without one.
  Polls HandlerPolls() const { return polls_; }
  // BlockWordOf(Token(1)), read once.
  BlockWord Block() const { return block_; }
  // The line's words as "let" and "if" read them (whatever its keyword).
  LetForm Let() const { return let_; }
  IfForm If() const { return if_; }
  // NthToken of the text, as a view into Text().
  std::string_view Token(int n) const { return tokens_(n); }
  // NumberOfText of Token(n), unrounded.
  double Number(int n) const {
    const int index = NumberIndex(n);
    return index >= 0 ? numbers_[static_cast<size_t>(index)] : FreshNumber(n);
  }
  // Number(n) rounded (halves to even, saturated to 16 bits).
  int16_t Rounded(int n) const {
    const int index = NumberIndex(n);
    return index >= 0 ? rounded_[static_cast<size_t>(index)] : FreshRounded(n);
  }
  // NameKeyOf(Token(n)), for looking the token up as a variable name.
  uint64_t NameKey(int n) const {
    const int index = NumberIndex(n);
    return index >= 0 ? keys_[static_cast<size_t>(index)] : NameKeyOf(Token(n));
  }

 private:
  // Where the number and name key of Token(n) are kept: 1 to kKept for the kept tokens, 0 for ""
  // (no token); -1 for a token past the kept ones, whose number is read afresh.
  int NumberIndex(int n) const {
    // Before the first token NthToken gives ""; past the last it gives the last one, whose
    // readings the kept places after it repeat.
    if (n < 1) return 0;
    if (n <= LineTokens::kKept) return n;
    return tokens_.Count() <= LineTokens::kKept ? tokens_.Count() : -1;
  }
  double FreshNumber(int n) const;
  int16_t FreshRounded(int n) const;
  std::string text_;
  LineTokens tokens_{text_};
  StatementHandler handler_ = nullptr;
  Polls polls_ = Polls::Never;
  BlockWord block_ = BlockWord::Other;
  LetForm let_ = LetForm::NoEffect;
  IfForm if_ = IfForm::NoEffect;
  std::array<double, LineTokens::kKept + 1> numbers_{};
  std::array<int16_t, LineTokens::kKept + 1> rounded_{};
  std::array<uint64_t, LineTokens::kKept + 1> keys_{};
};

}  // namespace velm
