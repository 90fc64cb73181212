#include "script/statement_reader.h"

#include "script/statement.h"
#include "script/tokens.h"
#include "shell/shell.h"
#include "shell/trace_log.h"

namespace velm {

std::string NthToken(std::string_view text, int n) {
  return std::string(TokenView(text, n));
}

void StepScript(Shell& shell) {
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

}  // namespace velm
