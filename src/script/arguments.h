#pragma once
// The ways a statement turns its tokens into values: numbers, integer arguments, variable
// references, the kind of a name, quoted text and system variable names.

#include <cstdint>
#include <string_view>

#include "script/number_text.h"
#include "script/same_text.h"
#include "script/statement.h"
#include "shell/shell.h"

namespace velm {

enum class VariableKind { Integer, String, Neither };

// Every statement reads its arguments through these: kept inline.
namespace arguments_detail {

// Counts that a table cannot hold are read as far as the table goes.
inline int Declared(int16_t count) {
  return count < 0 ? 0 : (count < kVariables - 1 ? count : kVariables - 1);
}

template <typename Names>
[[gnu::always_inline]] inline int FindName(const Names& names, int16_t count,
                                           std::string_view name) {
  const int last = Declared(count);
  for (int i = 1; i <= last; ++i) {
    if (SameText(names[static_cast<size_t>(i)], name)) return i;
  }
  return 0;
}

}  // namespace arguments_detail

// The number at the start of token k (0 when it does not begin with one), unrounded.
inline double TokenNumber(const Statement& statement, int k) {
  return statement.Number(k);
}
// Nearest integer, halves to even, saturated to -32768..32767.
inline int16_t RoundedNumber(double value) {
  return RoundToInt16(value);
}

// Index 1 to intCount of the first declared integer variable named `name`; 0 when none.
inline int IntegerVariableIndex(const ScriptSlot& slot, std::string_view name) {
  return arguments_detail::FindName(slot.intNames, slot.intCount, name);
}
// The same among the string variables (1 to strCount).
inline int StringVariableIndex(const ScriptSlot& slot, std::string_view name) {
  return arguments_detail::FindName(slot.strNames, slot.strCount, name);
}
inline int IntegerVariableReference(const Statement& statement, int k) {
  return IntegerVariableIndex(statement.slot, statement.Token(k));
}
inline int StringVariableReference(const Statement& statement, int k) {
  return StringVariableIndex(statement.slot, statement.Token(k));
}

// Token k's rounded number, or the value of the first declared integer variable it names.
inline int16_t IntegerArgument(const Statement& statement, int k) {
  const int index = IntegerVariableReference(statement, k);
  if (index != 0) return statement.slot.intValues[static_cast<size_t>(index)];
  return statement.Rounded(k);
}

// By the last character: "%" integer, "$" string.
inline VariableKind KindOfName(std::string_view name) {
  if (name.empty()) return VariableKind::Neither;
  if (name.back() == '%') return VariableKind::Integer;
  if (name.back() == '$') return VariableKind::String;
  return VariableKind::Neither;
}

// The text between the first double quote at or after column c (from 1) of line and the next
// one; "" when either is missing. A view into line.
std::string_view QuotedText(std::string_view line, int column);
// "print", "input" and "shell" take quoted text from column 6 on.
inline constexpr int kQuotedTextColumn = 6;
// Whether the line holds the two double quotes that QuotedText looks for.
bool HasQuotedText(std::string_view line, int column);

// Index 1 to the count of the system variable ("date$", "time$") named `name`; 0 when none.
int SystemVariableIndex(const Shell& shell, std::string_view name);

}  // namespace velm
