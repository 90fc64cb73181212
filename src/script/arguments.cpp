/*
 * Finds quoted text in a script line and looks up system variables by name; QuotedText and
 * HasQuotedText share one search, so they cannot disagree about a line.
 */
#include "script/arguments.h"

#include <algorithm>
#include <utility>

#include "script/number_text.h"
#include "script/same_text.h"
#include "shell/shell.h"

namespace velm {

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
  // In `print "hi"` with column 6 the quotes sit at 6 and 9, so two characters from 7 are taken.
  return line.substr(open + 1, close - open - 1);
}

bool HasQuotedText(std::string_view line, int column) {
  return QuotePair(line, column).second != std::string_view::npos;
}

int SystemVariableIndex(const Shell& shell, std::string_view name) {
  const SystemVariableTable& table = shell.SystemVariables;
  // Keeps a count beyond the table from reading past its end; entry 0 is not searched, so 0 can
  // mean none.
  const int last = std::clamp<int>(table.count, 0, kSystemVariables - 1);
  for (int i = 1; i <= last; ++i) {
    if (table.names[static_cast<size_t>(i)] == name) return i;
  }
  return 0;
}

}  // namespace velm
