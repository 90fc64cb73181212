#pragma once
// The window the running script's drawing and text go to.

namespace velm {

struct Shell;
struct WindowSlot;

// ActiveWindow when it is the running script's own or the desktop (0); the desktop when the
// active window belongs to another script or to nobody, so no script draws or types into a
// window not its own; -1 when ActiveWindow lies outside the table (0 to 5), and while the
// full-screen view shows a window not the script's own (the screen is that window alone, so
// whatever went "to the desktop" would land in it).
int ScriptWindowIndex(const Shell& shell);
// The entry of ScriptWindowIndex; nullptr for -1, so a statement then does nothing instead of
// reaching past the table.
WindowSlot* ActiveWindowEntry(Shell& shell);

}  // namespace velm
