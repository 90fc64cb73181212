#include "script/control_flow.h"

#include <algorithm>

#include "script/arguments.h"
#include "script/same_text.h"
#include "script/script_report.h"
#include "shell/shell.h"
#include "windows/window_table.h"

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

Condition IntegerCondition(const Statement& st) {
  const ScriptSlot& slot = st.slot;
  const int a = slot.intValues[static_cast<size_t>(IntegerVariableReference(st, 2))];
  const std::string_view op = st.Token(3);
  if (op != "=" && op != ">" && op != "<") return Condition::NoEffect;
  const bool variable = KindOfName(st.Token(4)) == VariableKind::Integer;
  // The number is compared as read, without rounding.
  const double b = variable ? slot.intValues[static_cast<size_t>(IntegerVariableReference(st, 4))]
                            : TokenNumber(st, 4);
  if (op == "=") {
    if (variable && st.Token(5) != "then") return Condition::NoEffect;
    return FromBool(a == b);
  }
  return FromBool(op == ">" ? a > b : a < b);
}

Condition StringCondition(const Statement& st) {
  const ScriptSlot& slot = st.slot;
  const std::string& a = slot.strValues[static_cast<size_t>(StringVariableReference(st, 2))];
  if (st.Token(3) != "=") return Condition::NoEffect;
  const std::string_view literal = st.Token(4);
  if (KindOfName(literal) == VariableKind::String) {
    if (st.Token(5) != "then") return Condition::NoEffect;
    return FromBool(a == slot.strValues[static_cast<size_t>(StringVariableReference(st, 4))]);
  }
  // A literal is its token without the first and last character ("abc" or xabcx give abc); a
  // single character has nothing between them and makes the statement one without effect.
  if (literal.size() < 2) return Condition::NoEffect;
  return FromBool(a == literal.substr(1, literal.size() - 2));
}

// Token 1 of line i: the prepared one while it was prepared from the line's text.
std::string_view KeywordOfLine(const ScriptSlot& slot, int i) {
  const std::string& line = slot.lines[static_cast<size_t>(i)];
  const PreparedLine& prepared = slot.prepared[static_cast<size_t>(i)];
  return prepared.IsOf(line) ? prepared.Token(1) : TokenView(line, 1);
}

}  // namespace

int MatchingEndIf(const ScriptSlot& slot, int from) {
  const int last = SearchEnd(slot);
  int depth = 0;
  for (int i = std::max(from, 0) + 1; i <= last; ++i) {
    const std::string_view keyword = KeywordOfLine(slot, i);
    if (keyword == "if") {
      ++depth;
    } else if (keyword == "end_if") {
      if (depth == 0) return i;
      --depth;
    }
  }
  return 0;
}

int FindLabelLine(const ScriptSlot& slot, int from, std::string_view label) {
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

void IfStatement(Statement& st) {
  Condition condition = Condition::NoEffect;
  switch (KindOfName(st.Token(2))) {
    case VariableKind::Integer:
      condition = IntegerCondition(st);
      break;
    case VariableKind::String:
      condition = StringCondition(st);
      break;
    case VariableKind::Neither:
      break;
  }
  if (condition != Condition::Fails) return;
  // Without a matching "end_if" the program counter stays and the lines after the "if" run.
  const int endIf = MatchingEndIf(st.slot, st.slot.programCounter);
  if (endIf != 0) st.slot.programCounter = static_cast<int16_t>(endIf);
}

void GotoStatement(Statement& st) {
  const int target = FindLabelLine(st.slot, st.slot.programCounter, st.Token(2));
  if (target == 0) {
    ReportScriptError(st.shell, "LABEL NOT FOUND");
    return;
  }
  st.slot.programCounter = static_cast<int16_t>(target);
  st.advance = false;
}

void EndStatement(Statement& st) {
  Shell& shell = st.shell;
  CloseActiveWindow(shell);
  // A count that is already 0 (a slot filled without the launcher) stays 0.
  shell.ScriptCount = static_cast<int16_t>(std::max(0, shell.ScriptCount - 1));
  ScriptSlot& slot = st.slot;
  slot.lineCount = 0;
  slot.programCounter = 0;
  slot.intCount = 0;
  slot.strCount = 0;
  slot.sleepStart = 0.0f;
  shell.idleStart = shell.pc.TimerSeconds();
  slot.inputActive = 0;
  // The string names and values stay; with strCount 0 no lookup reaches them.
  slot.intValues.fill(0);
  for (std::string& name : slot.intNames) name.clear();
  shell.CurrentSlot = static_cast<int16_t>(st.slotNumber - 1);
  st.advance = false;
}

}  // namespace velm
