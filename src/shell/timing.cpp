/*
 * Runs the header's wait template with an empty per-turn action.
 */
#include "shell/timing.h"

#include "shell/shell.h"

namespace velm {

void WaitMoreThan(Shell& shell, float seconds) {
  WaitMoreThan(shell.pc, seconds, [] {});
}

}  // namespace velm
