#pragma once
// Readable names for the cases of parameterised tests: the same in the listing and in the run,
// whatever the case holds.

#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

namespace velm::testing {

// A name part from any text: letters and digits kept, the usual punctuation spelled as a word
// ("C." is CDot, "x%" xPct), every other run of characters (blanks) one "_". "Empty" and
// "Blank" for text without any of them.
inline std::string CaseName(std::string_view text) {
  static constexpr std::array<std::pair<char, const char*>, 21> kSpelled = {{
      {'.', "Dot"},    {'#', "Sharp"}, {'-', "Minus"},  {'+', "Plus"},  {'=', "Is"},
      {'&', "Amp"},    {'%', "Pct"},   {'$', "Dollar"}, {';', "Semi"},  {',', "Comma"},
      {'\'', "Quote"}, {'"', "Dq"},    {':', "Colon"},  {'>', "Gt"},    {'<', "Lt"},
      {'!', "Bang"},   {'?', "Ask"},   {'*', "Star"},   {'/', "Slash"}, {'\\', "Bs"},
      {'_', "_"},
  }};
  if (text.empty()) return "Empty";
  std::string name;
  bool gap = false;
  for (const char c : text) {
    const char* spelled = nullptr;
    for (const auto& [from, word] : kSpelled) {
      if (c == from) spelled = word;
    }
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && spelled == nullptr) {
      gap = true;
      continue;
    }
    if (gap) name += '_';
    gap = false;
    if (spelled != nullptr) {
      name += spelled;
    } else {
      name += c;
    }
  }
  if (gap) name += '_';
  return name == "_" ? "Blank" : name;
}

// A whole number as a name part: 12, Minus5.
inline std::string CaseNumber(long long value) {
  return value < 0 ? "Minus" + std::to_string(-value) : std::to_string(value);
}

}  // namespace velm::testing
