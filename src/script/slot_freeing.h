#pragma once
// Every way a script slot is freed, side by side: "end", Escape, a right press on a title bar,
// and a launch given up after it was counted. Each says which window closes, what of the slot
// it clears and which script runs next.

#include <cstdint>

namespace velm {

struct Shell;

// "end" of the script in `slot`: its own top window closes (none when it has none).
void EndScript(Shell& shell, int16_t slot);
// Escape while a window is active: that window closes and its script, if it still runs, ends.
void EscapeClose(Shell& shell);
// A right press on the title bar of the active window: it closes and its script, if it still
// runs, ends.
void RightPressClose(Shell& shell);
// The launcher counted a script and then found no slot for it: the count is set right again.
void GiveUpLaunch(Shell& shell);

}  // namespace velm
