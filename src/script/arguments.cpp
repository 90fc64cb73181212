#include "script/arguments.h"

#include <algorithm>
#include <utility>

#include "script/number_text.h"
#include "shell/shell.h"

namespace velm {

namespace {

// Counts that a table cannot hold are read as far as the table goes.
int Declared(int16_t count) {
  return std::clamp<int>(count, 0, kVariables - 1);
}

template <typename Names>
int FindName(const Names& names, int16_t count, std::string_view name) {
  const int last = Declared(count);
  for (int i = 1; i <= last; ++i) {
    if (names[static_cast<size_t>(i)] == name) return i;
  }
  return 0;
}

}  // namespace

double TokenNumber(const Statement& statement, int k) {
  return NumberOfText(statement.Token(k));
}

int16_t RoundedNumber(double value) {
  return RoundToInt16(value);
}

int16_t IntegerArgument(const Statement& statement, int k) {
  const std::string_view token = statement.Token(k);
  const int index = IntegerVariableIndex(statement.slot, token);
  if (index != 0) return statement.slot.intValues[static_cast<size_t>(index)];
  return RoundToInt16(NumberOfText(token));
}

int IntegerVariableIndex(const ScriptSlot& slot, std::string_view name) {
  return FindName(slot.intNames, slot.intCount, name);
}

int StringVariableIndex(const ScriptSlot& slot, std::string_view name) {
  return FindName(slot.strNames, slot.strCount, name);
}

int IntegerVariableReference(const Statement& statement, int k) {
  return IntegerVariableIndex(statement.slot, statement.Token(k));
}

int StringVariableReference(const Statement& statement, int k) {
  return StringVariableIndex(statement.slot, statement.Token(k));
}

VariableKind KindOfName(std::string_view name) {
  if (name.empty()) return VariableKind::Neither;
  if (name.back() == '%') return VariableKind::Integer;
  if (name.back() == '$') return VariableKind::String;
  return VariableKind::Neither;
}

namespace {

// The positions of the quote pair QuotedText takes; npos when either is missing.
std::pair<size_t, size_t> QuotePair(std::string_view line, int column) {
  constexpr auto kNone = std::string_view::npos;
  const size_t from = column < 1 ? 0 : static_cast<size_t>(column - 1);
  if (from >= line.size()) return {kNone, kNone};
  const size_t open = line.find('"', from);
  if (open == kNone) return {kNone, kNone};
  const size_t close = line.find('"', open + 1);
  if (close == kNone) return {kNone, kNone};
  return {open, close};
}

}  // namespace

std::string_view QuotedText(std::string_view line, int column) {
  const auto [open, close] = QuotePair(line, column);
  if (close == std::string_view::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

bool HasQuotedText(std::string_view line, int column) {
  return QuotePair(line, column).second != std::string_view::npos;
}

int SystemVariableIndex(const Shell& shell, std::string_view name) {
  const SystemVariableTable& table = shell.SystemVariables;
  const int last = std::clamp<int>(table.count, 0, kSystemVariables - 1);
  for (int i = 1; i <= last; ++i) {
    if (table.names[static_cast<size_t>(i)] == name) return i;
  }
  return 0;
}

}  // namespace velm
