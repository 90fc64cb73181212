#pragma once
// "beep", "sound", "play" and "play.nokia": the statements that use the PC speaker.

#include "script/statement.h"

namespace velm {

void BeepStatement(Statement& statement);
void SoundStatement(Statement& statement);
void PlayStatement(Statement& statement);
void PlayNokiaStatement(Statement& statement);

}  // namespace velm
