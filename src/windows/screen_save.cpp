#include "windows/screen_save.h"

#include "shell/shell.h"

namespace velm {

// The screen pieces arrive with the windows; until then these have no effect.
void SaveScreen(Shell& shell) { (void)shell; }
void RestoreScreen(Shell& shell) { (void)shell; }
void ToggleFullScreenView(Shell& shell) { (void)shell; }

}  // namespace velm
