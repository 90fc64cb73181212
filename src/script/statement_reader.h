#pragma once
// Tokens, the statement cycle and the argument forms every statement shares.

#include <cstdint>
#include <string>
#include <string_view>

#include "script/prepared_line.h"
#include "script/statement.h"
#include "shell/shell.h"
#include "shell/trace_log.h"

namespace velm {

// The n-th blank- or comma-separated token; past the last, the last; "" for none or n < 1.
std::string NthToken(std::string_view text, int n);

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

// StepScript's work, inline for the main loop, which runs it on every pass.
[[gnu::always_inline]] inline void RunStatement(Shell& shell) {
  const int s = shell.CurrentSlot;
  if (s < 1 || s >= kScriptSlots) return;  // no script, or a number outside the table
  ScriptSlot& slot = shell.scripts[static_cast<size_t>(s)];
  // A freed slot keeps its old lines; they must not run again as a ghost of the ended script.
  if (slot.lineCount == 0) return;
  const int counter = slot.programCounter;
  // Past the line table the script halts, as on an empty line.
  if (counter < 0 || counter >= kScriptLines) return;
  const std::string& line = slot.lines[static_cast<size_t>(counter)];
  if (line.empty()) return;  // halts here: programCounter does not move
  if (shell.trace != nullptr) [[unlikely]]
    TraceStatement(shell, s, counter, line);

  ++shell.pc.work;
  Statement statement(shell, slot, static_cast<int16_t>(s), PreparedLineOf(slot, counter));
  if (const StatementHandler handler = statement.Handler()) handler(statement);
  if (statement.advance) slot.programCounter = static_cast<int16_t>(slot.programCounter + 1);
}

// Executes one statement of CurrentSlot and moves its programCounter.
void StepScript(Shell& shell);

}  // namespace velm
