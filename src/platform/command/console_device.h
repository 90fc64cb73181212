#pragma once
// The DOS console device CON of the emulated PC: written text goes to the screen as the command
// interpreter shows it, read text is typed at the keyboard line by line.

#include <memory>

#include "platform/dos/dos.h"

namespace velm {

struct Pc;

std::unique_ptr<DosConsole> MakeConsoleDevice(Pc& pc);

}  // namespace velm
