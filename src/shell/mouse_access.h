#pragma once
// The four mouse-driver functions the shell uses.

#include <cstdint>

#include "shell/shell.h"

namespace velm {

int MouseReset(Shell& shell);  // 1 when a driver is present, 0 when not
void MouseShow(Shell& shell);
void MouseHide(Shell& shell);
// Read on every pass of the main loop: kept inline.
inline void MouseStatus(Shell& shell, int16_t& x, int16_t& y, int16_t& buttons) {
  const MouseReading& reading = shell.pc.MouseStatus();
  x = static_cast<int16_t>(reading.x);
  y = static_cast<int16_t>(reading.y);
  buttons = static_cast<int16_t>(reading.buttons);
}

}  // namespace velm
