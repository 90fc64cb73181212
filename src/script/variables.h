#pragma once
// "dim" and "let": declaring a slot's variables and assigning to them.

#include "script/statement.h"

namespace velm {

void DimStatement(Statement& statement);
void LetStatement(Statement& statement);

}  // namespace velm
