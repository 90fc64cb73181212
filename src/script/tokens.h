#pragma once
// Cutting a script line into tokens without copying: the separators are the blank and the comma,
// runs of them count as one, and a token number past the last gives the last token.

#include <array>
#include <string_view>

namespace velm {

// The n-th token of text as a view into it; the last token when there are fewer than n; "" for a
// line without tokens or for n < 1.
std::string_view TokenView(std::string_view text, int n);

// The tokens of one line, cut once so that a statement can read several of them cheaply. The
// results are exactly those of TokenView on the same text; the text must outlive the object.
class LineTokens {
 public:
  static constexpr int kKept = 12;  // tokens held directly; later ones are found by a new scan

  explicit LineTokens(std::string_view text);

  std::string_view operator()(int n) const {
    if (n < 1) return {};
    if (n <= kKept) return kept_[static_cast<size_t>(n - 1)];
    if (n > count_) return last_;
    return TokenView(text_, n);
  }
  int Count() const { return count_; }

 private:
  std::string_view text_;
  std::array<std::string_view, kKept> kept_{};
  std::string_view last_;
  int count_ = 0;
};

}  // namespace velm
