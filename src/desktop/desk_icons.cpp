#include "desktop/desk_icons.h"

#include "shell/shell.h"

namespace velm {

// Icons arrive with the desktop; until then nothing is drawn.
void DrawDeskIcon(Shell& shell, int k) { (void)shell, (void)k; }

}  // namespace velm
