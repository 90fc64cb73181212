/*
 * Sorts a "let" or "if" line into a form by its words alone, without looking up a variable or
 * changing anything. The kind of name in token 2 picks the integer or the string helper, which
 * then tests the operator in token 3 and the operands after it. Reading past the last token gives
 * that token again, so the helpers need no count check.
 */
#include "script/statement_form.h"

#include <string_view>

#include "script/arguments.h"

namespace velm {

namespace {

LetForm IntegerLetForm(const LineTokens& tokens) {
  const std::string_view op = tokens(3);
  if (op == "inc") return LetForm::IntegerIncrement;
  if (op == "dec") return LetForm::IntegerDecrement;
  if (op != "=") return LetForm::IntegerOther;
  const std::string_view source = tokens(4);
  if (source == "rnd") return LetForm::IntegerRandom;
  if (source == "len") {
    // The length of anything but a string name leaves the variable as it is.
    return KindOfName(tokens(5)) == VariableKind::String ? LetForm::IntegerLength
                                                         : LetForm::IntegerOther;
  }
  // A sign counts only as a token of its own: "a% = x+y" is an IntegerValue. "let a% = 5" is one
  // too, since tokens(5) reads "5" again.
  const std::string_view sign = tokens(5);
  if (sign == "+") return LetForm::IntegerSum;
  if (sign == "-") return LetForm::IntegerDifference;
  return LetForm::IntegerValue;
}

LetForm StringLetForm(const LineTokens& tokens) {
  if (tokens(3) != "=") return LetForm::StringOther;
  const std::string_view source = tokens(4);
  if (source == "chr$") return LetForm::StringCharacter;
  if (KindOfName(source) == VariableKind::String) return LetForm::StringCopy;
  return LetForm::StringQuoted;
}

IfForm IntegerIfForm(const LineTokens& tokens) {
  const std::string_view op = tokens(3);
  const bool variable = KindOfName(tokens(4)) == VariableKind::Integer;
  if (op == "=") {
    if (!variable) return IfForm::IntegerEqualsNumber;
    // Only equality needs "then" here: "if a% = b%" alone reads "b%" again and has no effect.
    return tokens(5) == "then" ? IfForm::IntegerEqualsVariable : IfForm::NoEffect;
  }
  if (op == ">") return variable ? IfForm::IntegerGreaterVariable : IfForm::IntegerGreaterNumber;
  if (op == "<") return variable ? IfForm::IntegerLessVariable : IfForm::IntegerLessNumber;
  return IfForm::NoEffect;
}

IfForm StringIfForm(const LineTokens& tokens) {
  if (tokens(3) != "=") return IfForm::NoEffect;
  // Just the first word of the text: for " x" in quotes it is the lone opening quote, which gives
  // NoEffect.
  const std::string_view operand = tokens(4);
  if (KindOfName(operand) == VariableKind::String) {
    return tokens(5) == "then" ? IfForm::StringEqualsVariable : IfForm::NoEffect;
  }
  // A single character has nothing between its first and last character to compare.
  return operand.size() < 2 ? IfForm::NoEffect : IfForm::StringEqualsLiteral;
}

}  // namespace

LetForm LetFormOf(const LineTokens& tokens) {
  switch (KindOfName(tokens(2))) {
    case VariableKind::Integer:
      return IntegerLetForm(tokens);
    case VariableKind::String:
      return StringLetForm(tokens);
    case VariableKind::Neither:
      break;
  }
  return LetForm::NoEffect;
}

IfForm IfFormOf(const LineTokens& tokens) {
  switch (KindOfName(tokens(2))) {
    case VariableKind::Integer:
      return IntegerIfForm(tokens);
    case VariableKind::String:
      return StringIfForm(tokens);
    case VariableKind::Neither:
      break;
  }
  return IfForm::NoEffect;
}

}  // namespace velm
