#pragma once
// The shape of the commonest statements, "let" and "if", worked out from a line's words when the
// line is prepared, so that their handlers pick their way by one switch instead of comparing the
// same words on every pass. A form depends on nothing but the words: a line prepared again from
// other text gets the form of its new words.

#include <cstdint>

#include "script/tokens.h"

namespace velm {

// What "let" does with the line's words (tokens 2 to 6). NoEffect, then the integer forms, then
// the string forms: "let" tells them apart by that order.
enum class LetForm : uint8_t {
  NoEffect,           // token 2 is no variable name
  IntegerRandom,      // a% = rnd n
  IntegerLength,      // a% = len b$
  IntegerValue,       // a% = x (a number or a variable)
  IntegerSum,         // a% = x + y
  IntegerDifference,  // a% = x - y
  IntegerIncrement,   // a% inc n
  IntegerDecrement,   // a% dec n
  IntegerOther,       // any other words after an integer name: only the name is looked up
  StringCharacter,    // a$ = chr$ n
  StringCopy,         // a$ = b$
  StringQuoted,       // a$ = "text"
  StringOther,        // no "=" after a string name: nothing
};

// What "if" compares (tokens 2 to 5); NoEffect for a line whose condition neither holds nor
// fails, so that the lines after it run.
enum class IfForm : uint8_t {
  NoEffect,
  IntegerEqualsNumber,     // a% = n
  IntegerGreaterNumber,    // a% > n
  IntegerLessNumber,       // a% < n
  IntegerEqualsVariable,   // a% = b% then
  IntegerGreaterVariable,  // a% > b%
  IntegerLessVariable,     // a% < b%
  StringEqualsVariable,    // a$ = b$ then
  StringEqualsLiteral,     // a$ = "text" (any two characters around the text)
};

LetForm LetFormOf(const LineTokens& tokens);
IfForm IfFormOf(const LineTokens& tokens);

}  // namespace velm
