#pragma once
// "circle", "point", "pset", "line", "cls" and "wait": drawing into the active window and
// reading its pixels.

#include "script/statement.h"

namespace velm {

void CircleStatement(Statement& statement);
void PointStatement(Statement& statement);
void PsetStatement(Statement& statement);
void LineStatement(Statement& statement);
void ClsStatement(Statement& statement);
void WaitStatement(Statement& statement);

}  // namespace velm
