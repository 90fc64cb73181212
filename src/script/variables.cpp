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
  names.Set(index, name);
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
  switch (st.Let()) {
    case LetForm::IntegerRandom:
      target = RoundedNumber(st.shell.pc.random.Next() * TokenNumber(st, 5));
      break;
    case LetForm::IntegerLength:
      target = SaturatedLength(
          slot.strValues[static_cast<size_t>(StringVariableReference(st, 5))].size());
      break;
    case LetForm::IntegerValue:
      target = IntegerArgument(st, 4);
      break;
    case LetForm::IntegerSum:
    case LetForm::IntegerDifference: {
      // The first operand is stored before the second is read: "a% = b% + a%" adds b% to itself.
      target = IntegerArgument(st, 4);
      const bool add = st.Let() == LetForm::IntegerSum;
      const int q = IntegerVariableReference(st, 6);
      if (q != 0) {
        const int operand = slot.intValues[static_cast<size_t>(q)];
        target = Wrapped(add ? target + operand : target - operand);
      } else {
        const double operand = TokenNumber(st, 6);
        target = RoundedNumber(add ? target + operand : target - operand);
      }
      break;
    }
    case LetForm::IntegerIncrement:
      target = RoundedNumber(target + TokenNumber(st, 4));
      break;
    case LetForm::IntegerDecrement:
      target = RoundedNumber(target - TokenNumber(st, 4));
      break;
    default:
      break;
  }
}

void LetString(Statement& st) {
  ScriptSlot& slot = st.slot;
  // An undeclared name writes to the unnamed element 0.
  std::string& target = slot.strValues[static_cast<size_t>(StringVariableReference(st, 2))];
  switch (st.Let()) {
    case LetForm::StringCharacter: {
      // Codes outside 0 to 255 have no character: the variable keeps its text.
      const int code = RoundedNumber(TokenNumber(st, 5));
      if (code >= 0 && code <= 255) target.assign(1, static_cast<char>(code));
      break;
    }
    case LetForm::StringCopy:
      target = slot.strValues[static_cast<size_t>(StringVariableReference(st, 4))];
      break;
    case LetForm::StringQuoted:
      target.assign(QuotedText(st.line, 3));
      break;
    default:
      break;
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
  // The forms run NoEffect, the integer forms, then the string forms.
  const LetForm form = st.Let();
  if (form >= LetForm::StringCharacter) {
    LetString(st);
  } else if (form != LetForm::NoEffect) {
    LetInteger(st);
  }
}

}  // namespace velm
