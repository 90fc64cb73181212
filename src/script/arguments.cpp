#include "script/arguments.h"

#include <algorithm>

#include "script/number_text.h"
#include "script/same_text.h"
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
    if (SameText(names[static_cast<size_t>(i)], name)) return i;
  }
  return 0;
}

}  // namespace

double TokenNumber(const Statement& statement, int k) {
  return statement.Number(k);
}

int16_t RoundedNumber(double value) {
  return RoundToInt16(value);
}

int16_t IntegerArgument(const Statement& statement, int k) {
  const std::string_view token = statement.Token(k);
  const int index = IntegerVariableIndex(statement.slot, token);
  if (index != 0) return statement.slot.intValues[static_cast<size_t>(index)];
  return statement.Rounded(k);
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

std::string_view QuotedText(std::string_view line, int column) {
  const size_t from = column < 1 ? 0 : static_cast<size_t>(column - 1);
  if (from >= line.size()) return {};
  const size_t open = line.find('"', from);
  if (open == std::string_view::npos) return {};
  const size_t close = line.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return line.substr(open + 1, close - open - 1);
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
