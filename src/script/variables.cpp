#include "script/variables.h"

#include <algorithm>
#include <string>

#include "script/arguments.h"
#include "script/script_report.h"
#include "shell/shell.h"

namespace velm {

namespace {

constexpr int kMostDeclared = kVariables - 1;  // names live at indexes 1 to 15

// Declares `name` at the next free index; a table that is full ignores the declaration.
template <typename Names, typename Values, typename Value>
void Declare(Names& names, Values& values, int16_t& count, std::string_view name, Value initial) {
  const int declared = std::clamp<int>(count, 0, kMostDeclared);
  if (declared >= kMostDeclared) return;
  const auto index = static_cast<size_t>(declared + 1);
  names[index] = std::string(name);
  values[index] = initial;
  count = static_cast<int16_t>(declared + 1);
}

int16_t Wrapped(int value) {
  return static_cast<int16_t>(value);
}  // two's complement

int16_t SaturatedLength(size_t length) {
  return static_cast<int16_t>(std::min<size_t>(length, 32767));
}

void LetInteger(Statement& st) {
  ScriptSlot& slot = st.slot;
  const int r = IntegerVariableReference(st, 2);
  if (r == 0) {
    // Stays on this line: the message comes again on every pass until the slot is freed.
    ReportScriptError(st.shell, "variable not dimmed");
    st.advance = false;
    return;
  }
  int16_t& target = slot.intValues[static_cast<size_t>(r)];
  const std::string_view op = st.Token(3);
  if (op == "=") {
    const std::string_view source = st.Token(4);
    if (source == "rnd") {
      target = RoundedNumber(st.shell.pc.random.Next() * TokenNumber(st, 5));
    } else if (source == "len") {
      if (KindOfName(st.Token(5)) == VariableKind::String) {
        const int q = StringVariableReference(st, 5);
        target = SaturatedLength(slot.strValues[static_cast<size_t>(q)].size());
      }
    } else {
      target = IntegerArgument(st, 4);
      const std::string_view sign = st.Token(5);
      if (sign == "+" || sign == "-") {
        const bool add = sign == "+";
        const int q = IntegerVariableReference(st, 6);
        if (q != 0) {
          const int operand = slot.intValues[static_cast<size_t>(q)];
          target = Wrapped(add ? target + operand : target - operand);
        } else {
          const double operand = TokenNumber(st, 6);
          target = RoundedNumber(add ? target + operand : target - operand);
        }
      }
    }
  } else if (op == "inc") {
    target = RoundedNumber(target + TokenNumber(st, 4));
  } else if (op == "dec") {
    target = RoundedNumber(target - TokenNumber(st, 4));
  }
}

void LetString(Statement& st) {
  ScriptSlot& slot = st.slot;
  // An undeclared name writes to the unnamed element 0.
  std::string& target = slot.strValues[static_cast<size_t>(StringVariableReference(st, 2))];
  if (st.Token(3) != "=") return;
  const std::string_view source = st.Token(4);
  if (source == "chr$") {
    // Codes outside 0 to 255 have no character: the variable keeps its text.
    const int code = RoundedNumber(TokenNumber(st, 5));
    if (code >= 0 && code <= 255) target.assign(1, static_cast<char>(code));
  } else if (KindOfName(source) == VariableKind::String) {
    target = slot.strValues[static_cast<size_t>(StringVariableReference(st, 4))];
  } else {
    target = std::string(QuotedText(st.line, 3));
  }
}

}  // namespace

void DimStatement(Statement& st) {
  ScriptSlot& slot = st.slot;
  const char kind = st.line.back();  // of the whole line, not of the name
  const std::string_view name = st.Token(2);
  if (kind == '%') {
    const int found = IntegerVariableIndex(slot, name);
    if (found != 0) {
      slot.intValues[static_cast<size_t>(found)] = 0;
    } else {
      Declare(slot.intNames, slot.intValues, slot.intCount, name, int16_t{0});
    }
  } else if (kind == '$') {
    if (StringVariableIndex(slot, name) == 0) {
      Declare(slot.strNames, slot.strValues, slot.strCount, name, std::string());
    }
  }
}

void LetStatement(Statement& st) {
  switch (KindOfName(st.Token(2))) {
    case VariableKind::Integer:
      LetInteger(st);
      break;
    case VariableKind::String:
      LetString(st);
      break;
    case VariableKind::Neither:
      break;
  }
}

}  // namespace velm
