#include "windows/pointer_dispatch.h"

#include "shell/shell.h"

namespace velm {

// Pointer presses arrive with the windows; until then a press has no effect.
void DispatchPointerPress(Shell& shell, int16_t& x, int16_t& y, int16_t& buttons) {
  (void)shell, (void)x, (void)y, (void)buttons;
}

}  // namespace velm
