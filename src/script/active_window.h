#pragma once
// The window the running script's drawing and text go to.

namespace velm {

struct Shell;
struct WindowSlot;

// ActiveWindow when it is the running script's own or the desktop (0); the desktop when the
// active window belongs to another script or to nobody, so no script draws or types into a
// window not its own; -1 when ActiveWindow lies outside the table (0 to 5).
int ScriptWindowIndex(const Shell& shell);
// The entry of ScriptWindowIndex; nullptr for -1, so a statement then does nothing instead of
// reaching past the table.
WindowSlot* ActiveWindowEntry(Shell& shell);

}  // namespace velm
