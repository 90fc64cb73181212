#pragma once
// The main event loop and shutdown.

namespace velm {

struct Shell;

// Once, on entry: the pointer shown, "date$" and "time$" filled.
void EnterMainLoop(Shell& shell);
// One pass: mouse, one script statement, one key, the saver, Escape and Tab, the pointer press.
void MainLoopPass(Shell& shell);
[[noreturn]] void RunMainLoop(Shell& shell);
// The curtain over the even rows, two seconds, then the message at row 25, column 30.
void ShutdownScreen(Shell& shell);
// Escape with no window active: the curtain, the wait, the message, "\tmp" emptied, text mode.
[[noreturn]] void Shutdown(Shell& shell);

}  // namespace velm
