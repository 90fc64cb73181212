/*
 * Both functions share one ownership rule, the entry lookup going through the index.
 */
#include "script/active_window.h"

#include "shell/shell.h"
#include "windows/window_table.h"

namespace velm {

int ScriptWindowIndex(const Shell& shell) {
  const int n = shell.ActiveWindow;
  if (shell.Window(n) == nullptr) return -1;
  // Desktop 0 skips the owner test, so full-screen view turns it into -1.
  if (n != 0 && WindowOwner(shell, n) == shell.CurrentSlot) return n;
  if (shell.FullScreenView == 1) return -1;
  return 0;
}

WindowSlot* ActiveWindowEntry(Shell& shell) {
  const int n = ScriptWindowIndex(shell);
  return shell.Window(n);
}

}  // namespace velm
