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

void MouseStatus(Shell& shell, int16_t& x, int16_t& y, int16_t& buttons) {
  const MouseReading reading = shell.pc.MouseStatus();
  x = static_cast<int16_t>(reading.x);
  y = static_cast<int16_t>(reading.y);
  buttons = static_cast<int16_t>(reading.buttons);
}

}  // namespace velm
