#pragma once
// What a statement handler works on: the running slot, its current line cut into tokens, and
// whether the program counter takes its normal step afterwards.

#include <cstdint>
#include <string_view>

#include "script/tokens.h"

namespace velm {

struct Shell;
struct ScriptSlot;

struct Statement {
  Statement(Shell& shell_, ScriptSlot& slot_, int16_t slotNumber_, std::string_view line_)
      : shell(shell_), slot(slot_), slotNumber(slotNumber_), line(line_), tokens(line_) {}

  Shell& shell;
  ScriptSlot& slot;    // the slot CurrentSlot named when the statement began
  int16_t slotNumber;  // its index, 1 to 5
  std::string_view line;
  LineTokens tokens;
  // Cleared by the statements that set programCounter themselves ("goto" to a label, "end", an
  // assignment to an undeclared integer variable).
  bool advance = true;

  // NthToken of the line, as a view into it.
  std::string_view Token(int n) const { return tokens(n); }
};

using StatementHandler = void (*)(Statement&);

}  // namespace velm
