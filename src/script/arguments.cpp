#include "script/arguments.h"

#include <algorithm>

#include "script/number_text.h"
#include "script/same_text.h"
#include "shell/shell.h"

namespace velm {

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
