#include "script/active_window.h"

#include "shell/shell.h"
#include "windows/window_table.h"

namespace velm {

int ScriptWindowIndex(const Shell& shell) {
  const int n = shell.ActiveWindow;
  if (n < 0 || n >= kWindowEntries) return -1;
  if (n == 0 || WindowOwner(shell, n) == shell.CurrentSlot) return n;
  return 0;
}

WindowSlot* ActiveWindowEntry(Shell& shell) {
  const int n = ScriptWindowIndex(shell);
  return n < 0 ? nullptr : &shell.windows[static_cast<size_t>(n)];
}

}  // namespace velm
