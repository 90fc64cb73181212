#pragma once
// "print", "input" and "inkey$": text into the active window and keys from lastKey.

#include "script/statement.h"

namespace velm {

void PrintStatement(Statement& statement);
void InputStatement(Statement& statement);
void InkeyStatement(Statement& statement);

}  // namespace velm
