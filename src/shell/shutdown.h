#pragma once
// How velm ends when asked to: Escape on the desktop and the "system" statement.

namespace velm {

struct Shell;

// The two steps in which the two ways differ.
struct ShutdownOptions {
  bool hidePointer = false;  // "system": the pointer goes before the curtain is drawn
  bool clearScreen = false;  // "system": the message stands on an empty screen
};

// The curtain over the even rows, two seconds, then the message at row 25, column 30.
void ShutdownScreen(Shell& shell, ShutdownOptions options);
// The screen above, "\tmp" emptied, text mode, and the program ends with status 0.
[[noreturn]] void Shutdown(Shell& shell, ShutdownOptions options);

}  // namespace velm
