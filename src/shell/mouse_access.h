#pragma once
// The four mouse-driver functions the shell uses.

#include <cstdint>

namespace velm {

struct Shell;

int MouseReset(Shell& shell);  // 1 when a driver is present, 0 when not
void MouseShow(Shell& shell);
void MouseHide(Shell& shell);
void MouseStatus(Shell& shell, int16_t& x, int16_t& y, int16_t& buttons);

}  // namespace velm
