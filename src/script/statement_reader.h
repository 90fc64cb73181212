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

namespace statement_detail {

// A prepared line of `slot` run as its statement: the handler, the work counted and the program
// counter's step.
[[gnu::always_inline]] inline void RunPreparedLine(Shell& shell, ScriptSlot& slot,
                                                   int16_t slotNumber,
                                                   const PreparedLine& prepared) {
  Statement statement(shell, slot, slotNumber, prepared);
  if (const StatementHandler handler = statement.Handler()) handler(statement);
  // Counted after the handler: the polls of a statement that waits must not see work.
  if (!statement.waiting) ++shell.pc.work;
  if (statement.advance) slot.programCounter = static_cast<int16_t>(slot.programCounter + 1);
}

// StepScript's work; with kOnlyNeverPolls it does nothing and gives false for a statement whose
// handler may poll.
template <bool kOnlyNeverPolls>
[[gnu::always_inline]] inline bool RunStatementOf(Shell& shell) {
  const int s = shell.CurrentSlot;
  ScriptSlot* script = shell.Script(s);
  if (script == nullptr) return true;  // no script, or a number outside the table
  ScriptSlot& slot = *script;
  // A freed slot keeps its old lines; they must not run again as a ghost of the ended script.
  if (slot.lineCount == 0) return true;
  const int counter = slot.programCounter;
  // Past the line table the script halts, as on an empty line.
  if (counter < 0 || counter >= kScriptLines) return true;
  const PreparedLine& prepared = slot.lines.Prepared(static_cast<size_t>(counter));
  const std::string& line = prepared.Text();
  if (line.empty()) return true;  // halts here: programCounter does not move
  if (kOnlyNeverPolls && prepared.HandlerPolls() != Polls::Never) return false;
  if (shell.trace != nullptr) [[unlikely]]
    TraceStatement(shell, s, counter, line);

  RunPreparedLine(shell, slot, static_cast<int16_t>(s), prepared);
  return true;
}

}  // namespace statement_detail

// StepScript's work for a statement that never polls; false, with nothing done, for one that
// may. The browser build calls it first and leaves it without the stack saving that a path to
// the page's turn needs, which makes the commonest statements (let, if, goto) much cheaper.
bool RunNeverPollingStatement(Shell& shell);
// StepScript's work for any statement.
void RunAnyStatement(Shell& shell);

// StepScript's work, inline for the main loop, which runs it on every pass.
inline void RunStatement(Shell& shell) {
#ifdef __EMSCRIPTEN__
  if (!RunNeverPollingStatement(shell)) RunAnyStatement(shell);
#else
  statement_detail::RunStatementOf<false>(shell);  // no stack saving here: one path
#endif
}

// Executes one statement of CurrentSlot and moves its programCounter.
void StepScript(Shell& shell);

}  // namespace velm
