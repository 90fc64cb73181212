#pragma once
// "if" ... "end_if", "goto" to a label line, and "end", which frees the running slot.

#include <string_view>

#include "script/statement.h"

namespace velm {

struct ScriptSlot;

// The line "goto" at line `from` jumps to: the topmost line above it whose whole text is
// `label`, else the first one below it up to lineCount; 0 when none (line 0 is never a target).
int FindLabelLine(const ScriptSlot& slot, int from, std::string_view label);
// The "end_if" that closes the "if" at line `from`, nested blocks skipped; 0 when there is none.
int MatchingEndIf(const ScriptSlot& slot, int from);

void IfStatement(Statement& statement);
void GotoStatement(Statement& statement);
void EndStatement(Statement& statement);

}  // namespace velm
