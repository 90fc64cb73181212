#pragma once
// "shell", "newwin", "screen", "sleep" and "system": the statements that reach outside the
// script's window.

#include <cstdint>

#include "script/statement.h"

namespace velm {

// The size of every window "newwin" opens.
inline constexpr int16_t kNewWindowWidth = 320;
inline constexpr int16_t kNewWindowHeight = 200;

void ShellStatement(Statement& statement);
void NewwinStatement(Statement& statement);
void ScreenStatement(Statement& statement);
void SleepStatement(Statement& statement);
// Ends the shell: never returns (throws ProgramEnd).
void SystemStatement(Statement& statement);

}  // namespace velm
