#pragma once
// Tokens, the statement cycle and the argument forms every statement shares.

#include <cstdint>
#include <string>
#include <string_view>

#include "script/prepared_line.h"
#include "shell/shell.h"

namespace velm {

// The n-th blank- or comma-separated token; past the last, the last; "" for none or n < 1.
std::string NthToken(std::string_view text, int n);

// Executes one statement of CurrentSlot and moves its programCounter.
void StepScript(Shell& shell);

// Line `index` (0 to 60) of the slot as the statement reader runs it: the launcher's preparation,
// made again when the line's text is no longer the one it was made from.
inline const PreparedLine& PreparedLineOf(ScriptSlot& slot, int index) {
  const std::string& line = slot.lines[static_cast<size_t>(index)];
  PreparedLine& prepared = slot.prepared[static_cast<size_t>(index)];
  if (!prepared.IsOf(line)) [[unlikely]] {
    prepared.Prepare(line);  // written into the slot since its load
  }
  return prepared;
}

}  // namespace velm
