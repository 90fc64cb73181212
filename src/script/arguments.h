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
  return slot.intNames.Find(slot.intCount, name);
}
// The same among the string variables (1 to strCount).
inline int StringVariableIndex(const ScriptSlot& slot, std::string_view name) {
  return slot.strNames.Find(slot.strCount, name);
}
// The same for the name in token k, whose key the line keeps.
inline int IntegerVariableReference(const Statement& statement, int k) {
  const ScriptSlot& slot = statement.slot;
  return slot.intNames.Find(slot.intCount, statement.NameKey(k), statement.Token(k));
}
inline int StringVariableReference(const Statement& statement, int k) {
  const ScriptSlot& slot = statement.slot;
  return slot.strNames.Find(slot.strCount, statement.NameKey(k), statement.Token(k));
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
