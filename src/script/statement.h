#pragma once
// What a statement handler works on: the running slot, its current line with its tokens and
// their numbers, and whether the program counter takes its normal step afterwards.

#include <cstdint>
#include <optional>
#include <string_view>

#include "script/prepared_line.h"

namespace velm {

struct Shell;
struct ScriptSlot;

struct Statement {
  // A statement on a line prepared at load time (StepScript's way).
  Statement(Shell& shell_, ScriptSlot& slot_, int16_t slotNumber_, const PreparedLine& prepared)
      : shell(shell_),
        slot(slot_),
        slotNumber(slotNumber_),
        line(prepared.Text()),
        line_(prepared) {}
  // A statement on any text, cut here.
  Statement(Shell& shell_, ScriptSlot& slot_, int16_t slotNumber_, std::string_view text)
      : shell(shell_),
        slot(slot_),
        slotNumber(slotNumber_),
        own_(std::in_place, text),
        line_(*own_) {
    line = own_->Text();
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Shell& shell;
  ScriptSlot& slot;    // the slot CurrentSlot named when the statement began
  int16_t slotNumber;  // its index, 1 to 5
  std::string_view line;
  // Cleared by the statements that set programCounter themselves ("goto" to a label, "end", an
  // assignment to an undeclared integer variable).
  bool advance = true;

  // NthToken of the line, as a view into it.
  std::string_view Token(int n) const { return line_.Token(n); }
  // The number at the start of Token(n), unrounded, and rounded.
  double Number(int n) const { return line_.Number(n); }
  int16_t Rounded(int n) const { return line_.Rounded(n); }
  StatementHandler Handler() const { return line_.Handler(); }

 private:
  std::optional<PreparedLine> own_;  // the text constructor's preparation
  const PreparedLine& line_;
};

}  // namespace velm
