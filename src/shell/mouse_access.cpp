/*
 * Passes the shell's pointer calls to the mouse driver and drops the reset result's sign.
 */
#include "shell/mouse_access.h"

#include <cstdlib>

#include "shell/shell.h"

namespace velm {

int MouseReset(Shell& shell) {
  return std::abs(shell.pc.mouse.Reset());
}

void MouseShow(Shell& shell) {
  shell.pc.mouse.Show();
}

void MouseHide(Shell& shell) {
  shell.pc.mouse.Hide();
}

}  // namespace velm
