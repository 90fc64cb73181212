#pragma once
// The stacking order of the windows is their table order: the highest index is on top.

namespace velm {

struct Shell;

// Puts ActiveWindow on top by exchanging its entry with entry WindowCount, and repaints the
// windows from their image files. ActiveWindow and CurrentSlot are left for the caller to set.
void BringWindowToFront(Shell& shell);

}  // namespace velm
