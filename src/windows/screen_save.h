#pragma once
// The whole screen saved in six piece files and painted back, and the full-screen view.

namespace velm {

struct Shell;

void SaveScreen(Shell& shell);
void RestoreScreen(Shell& shell);
void ToggleFullScreenView(Shell& shell);

}  // namespace velm
