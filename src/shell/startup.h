#pragma once
// Start-up: from the bare text screen to the painted desktop, then the main loop.

#include <string>

namespace velm {

struct Shell;

// Steps 1 to 17 of the start-up: everything before the main loop.
void StartShell(Shell& shell);
// Reads "\velm.ini" into ConfigLines (file 1, left open).
void ReadConfiguration(Shell& shell);
// A configuration line as a decimal number, rounded into 16 bits.
int16_t ConfigNumber(const Shell& shell, int line);
// Start-up, then the main loop; returns only by throwing ProgramEnd.
[[noreturn]] void RunShell(Shell& shell);

}  // namespace velm
