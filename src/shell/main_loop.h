#pragma once
// The main event loop.

namespace velm {

struct Shell;

// Once, on entry: the pointer shown, "date$" and "time$" filled.
void EnterMainLoop(Shell& shell);
// One pass: mouse, one script statement, one key, the saver, Escape and Tab, the pointer press.
void MainLoopPass(Shell& shell);
[[noreturn]] void RunMainLoop(Shell& shell);

}  // namespace velm
