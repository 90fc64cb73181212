#pragma once
// "if" ... "end_if", "goto" to a label line, and "end", which frees the running slot.

#include "script/statement.h"

namespace velm {

void IfStatement(Statement& statement);
void GotoStatement(Statement& statement);
void EndStatement(Statement& statement);

}  // namespace velm
