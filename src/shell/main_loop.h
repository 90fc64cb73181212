#pragma once
// The main event loop.

#include <cstdint>

namespace velm {

struct Shell;

// Once, on entry: the pointer shown, "date$" and "time$" filled.
void EnterMainLoop(Shell& shell);
// One pass: mouse, one script statement, one key, the saver, Escape and Tab, the pointer press.
void MainLoopPass(Shell& shell);
// `passes` passes, each as MainLoopPass runs it; those in which only the running script computes
// are run without the reads whose results are known.
void MainLoopPasses(Shell& shell, uint64_t passes);
[[noreturn]] void RunMainLoop(Shell& shell);

}  // namespace velm
