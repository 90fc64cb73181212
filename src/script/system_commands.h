#pragma once
// "shell", "newwin", "screen", "sleep" and "system": the statements that reach outside the
// script's window.

#include "script/statement.h"

namespace velm {

void ShellStatement(Statement& statement);
void NewwinStatement(Statement& statement);
void ScreenStatement(Statement& statement);
void SleepStatement(Statement& statement);
// Ends the shell: never returns (throws ProgramEnd).
void SystemStatement(Statement& statement);

}  // namespace velm
