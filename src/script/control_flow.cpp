#include "script/control_flow.h"

#include <algorithm>

#include "script/arguments.h"
#include "script/same_text.h"
#include "script/script_report.h"
#include "script/slot_freeing.h"
#include "shell/shell.h"

namespace velm {

namespace {

enum class Condition { NoEffect, Holds, Fails };

Condition FromBool(bool holds) {
  return holds ? Condition::Holds : Condition::Fails;
}

// The last line index a search may look at: lineCount itself is included, the table's end is not
// passed.
int SearchEnd(const ScriptSlot& slot) {
  return std::clamp<int>(slot.lineCount, 0, kScriptLines - 1);
}

int IntegerOf(const Statement& st, int k) {
  return st.slot.intValues[static_cast<size_t>(IntegerVariableReference(st, k))];
}

const std::string& StringOf(const Statement& st, int k) {
  return st.slot.strValues[static_cast<size_t>(StringVariableReference(st, k))];
}

// An undeclared name reads as element 0 of its table; a number is compared as read, without
// rounding.
Condition ConditionOf(const Statement& st) {
  switch (st.If()) {
    case IfForm::NoEffect:
      break;
    case IfForm::IntegerEqualsNumber:
      return FromBool(IntegerOf(st, 2) == TokenNumber(st, 4));
    case IfForm::IntegerGreaterNumber:
      return FromBool(IntegerOf(st, 2) > TokenNumber(st, 4));
    case IfForm::IntegerLessNumber:
      return FromBool(IntegerOf(st, 2) < TokenNumber(st, 4));
    case IfForm::IntegerEqualsVariable:
      return FromBool(IntegerOf(st, 2) == IntegerOf(st, 4));
    case IfForm::IntegerGreaterVariable:
      return FromBool(IntegerOf(st, 2) > IntegerOf(st, 4));
    case IfForm::IntegerLessVariable:
      return FromBool(IntegerOf(st, 2) < IntegerOf(st, 4));
    case IfForm::StringEqualsVariable:
      return FromBool(StringOf(st, 2) == StringOf(st, 4));
    case IfForm::StringEqualsLiteral: {
      // A literal is its token without the first and last character ("abc" or xabcx give abc).
      const std::string_view literal = st.Token(4);
      return FromBool(StringOf(st, 2) == literal.substr(1, literal.size() - 2));
    }
  }
  return Condition::NoEffect;
}

BlockWord BlockWordOfLine(const ScriptSlot& slot, int i) {
  return slot.lines.Prepared(static_cast<size_t>(i)).Block();
}

// MatchingEndIf and FindLabelLine, inline for the statements, which run them on every jump.
[[gnu::always_inline]] inline int EndIfOf(const ScriptSlot& slot, int from) {
  const int last = SearchEnd(slot);
  int depth = 0;
  for (int i = std::max(from, 0) + 1; i <= last; ++i) {
    const BlockWord word = BlockWordOfLine(slot, i);
    if (word == BlockWord::If) {
      ++depth;
    } else if (word == BlockWord::EndIf) {
      if (depth == 0) return i;
      --depth;
    }
  }
  return 0;
}

[[gnu::always_inline]] inline int LabelLineOf(const ScriptSlot& slot, int from,
                                              std::string_view label) {
  // The topmost label above wins; line 0 and the goto line itself are never targets.
  const int above = std::min(from, kScriptLines);
  for (int i = 1; i < above; ++i) {
    if (SameText(slot.lines[static_cast<size_t>(i)], label)) return i;
  }
  const int last = SearchEnd(slot);
  for (int i = std::max(from, 0) + 1; i <= last; ++i) {
    if (SameText(slot.lines[static_cast<size_t>(i)], label)) return i;
  }
  return 0;
}

}  // namespace

int MatchingEndIf(const ScriptSlot& slot, int from) {
  return EndIfOf(slot, from);
}

int FindLabelLine(const ScriptSlot& slot, int from, std::string_view label) {
  return LabelLineOf(slot, from, label);
}

// Where the statement's line jumps to: `find()`, remembered by the line table when the statement
// runs the slot's own line at its program counter (as StepScript does).
template <typename Find>
int JumpOf(const Statement& st, JumpKind kind, Find find) {
  const ScriptSlot& slot = st.slot;
  const int from = slot.programCounter;
  if (from < 0 || from >= kScriptLines) return find();
  const auto index = static_cast<size_t>(from);
  if (&slot.lines.Prepared(index) != &st.Prepared()) return find();
  return slot.lines.Jump(index, slot.lineCount, kind, find);
}

void IfStatement(Statement& st) {
  const Condition condition = ConditionOf(st);
  if (condition != Condition::Fails) return;
  // Without a matching "end_if" the program counter stays and the lines after the "if" run.
  const int endIf =
      JumpOf(st, JumpKind::EndIf, [&] { return EndIfOf(st.slot, st.slot.programCounter); });
  if (endIf != 0) st.slot.programCounter = static_cast<int16_t>(endIf);
}

void GotoStatement(Statement& st) {
  const int target = JumpOf(st, JumpKind::Label, [&] {
    return LabelLineOf(st.slot, st.slot.programCounter, st.Token(2));
  });
  if (target == 0) {
    ReportScriptError(st.shell, "LABEL NOT FOUND");
    return;
  }
  st.slot.programCounter = static_cast<int16_t>(target);
  st.advance = false;
}

void EndStatement(Statement& st) {
  EndScript(st.shell, st.slotNumber);
  st.advance = false;  // the program counter of the slot is already 0
}

}  // namespace velm
