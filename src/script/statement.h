#pragma once
// What a statement handler works on: the running slot, its current line with its tokens and
// their numbers, and whether the program counter takes its normal step afterwards.

#include <cstdint>
#include <string_view>

#include "script/prepared_line.h"

namespace velm {

struct Shell;
struct ScriptSlot;

struct Statement {
  // A statement on a prepared line: the launcher's (StepScript's way) or one made for the call.
  Statement(Shell& shell_, ScriptSlot& slot_, int16_t slotNumber_, const PreparedLine& prepared)
      : shell(shell_),
        slot(slot_),
        slotNumber(slotNumber_),
        line(prepared.Text()),
        line_(prepared) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Shell& shell;
  ScriptSlot& slot;    // the slot CurrentSlot named when the statement began
  int16_t slotNumber;  // its index, 1 to 5
  std::string_view line;
  // Cleared by the statements that set programCounter themselves ("goto" to a label, "end", an
  // assignment to an undeclared integer variable).
  bool advance = true;
  // Set by a statement that only waited ("sleep" before its time, "input" with no key): it
  // changed nothing, so the pass counts as idle and the front end may sleep until the next
  // clock tick or input.
  bool waiting = false;

  // NthToken of the line, as a view into it.
  std::string_view Token(int n) const { return line_.Token(n); }
  // The number at the start of Token(n), unrounded, and rounded.
  double Number(int n) const { return line_.Number(n); }
  int16_t Rounded(int n) const { return line_.Rounded(n); }
  // NameKeyOf(Token(n)).
  uint64_t NameKey(int n) const { return line_.NameKey(n); }
  StatementHandler Handler() const { return line_.Handler(); }
  LetForm Let() const { return line_.Let(); }
  IfForm If() const { return line_.If(); }
  const PreparedLine& Prepared() const { return line_; }

 private:
  const PreparedLine& line_;
};

}  // namespace velm
