#pragma once
// The ways a statement turns its tokens into values: numbers, integer arguments, variable
// references, the kind of a name, quoted text and system variable names.

#include <cstdint>
#include <string_view>

#include "script/statement.h"

namespace velm {

struct Shell;
struct ScriptSlot;

enum class VariableKind { Integer, String, Neither };

// The number at the start of token k (0 when it does not begin with one), unrounded.
double TokenNumber(const Statement& statement, int k);
// Nearest integer, halves to even, saturated to -32768..32767.
int16_t RoundedNumber(double value);
// Token k's rounded number, or the value of the first declared integer variable it names.
int16_t IntegerArgument(const Statement& statement, int k);

// Index 1 to intCount of the first declared integer variable named `name`; 0 when none.
int IntegerVariableIndex(const ScriptSlot& slot, std::string_view name);
// The same among the string variables (1 to strCount).
int StringVariableIndex(const ScriptSlot& slot, std::string_view name);
int IntegerVariableReference(const Statement& statement, int k);
int StringVariableReference(const Statement& statement, int k);

// By the last character: "%" integer, "$" string.
VariableKind KindOfName(std::string_view name);

// The text between the first double quote at or after column c (from 1) of line and the next
// one; "" when either is missing. A view into line.
std::string_view QuotedText(std::string_view line, int column);
// Whether the line holds the two double quotes that QuotedText looks for.
bool HasQuotedText(std::string_view line, int column);

// Index 1 to the count of the system variable ("date$", "time$") named `name`; 0 when none.
int SystemVariableIndex(const Shell& shell, std::string_view name);

}  // namespace velm
