#include "shell/timing.h"

#include "shell/shell.h"

namespace velm {

float SecondsSince(float start, float now) {
  float elapsed = now - start;
  if (elapsed < 0.0f) elapsed += 86400.0f;
  return elapsed;
}

void WaitMoreThan(Shell& shell, float seconds) {
  const float start = shell.pc.TimerSeconds();
  while (!(SecondsSince(start, shell.pc.TimerSeconds()) > seconds)) {
  }
}

}  // namespace velm
