/*
 * Bounds-checks ActiveWindow and returns a pointer into the shell's own window table, not a copy.
 */
#include "script/active_window.h"

#include "shell/shell.h"

namespace velm {

WindowSlot* ActiveWindowEntry(Shell& shell) {
  const int n = shell.ActiveWindow;
  if (n < 0 || n >= kWindowEntries) return nullptr;
  return &shell.windows[static_cast<size_t>(n)];
}

}  // namespace velm
