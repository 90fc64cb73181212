#include "shell/timing.h"

#include "shell/shell.h"

namespace velm {

void WaitMoreThan(Shell& shell, float seconds) {
  const float start = shell.pc.TimerSeconds();
  while (!(SecondsSince(start, shell.pc.TimerSeconds()) > seconds)) {
  }
}

}  // namespace velm
