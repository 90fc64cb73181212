#pragma once
// One desktop icon per desk entry: a picture by extension and its file name as the label
// (desktop/desk_entry.h).

namespace velm {

struct Shell;

// Draws the icon of DeskEntries(k) at the icon layout position and moves the position on down
// the column, or to the top of the next (desktop/icon_layout.h).
void DrawDeskIcon(Shell& shell, int k);

}  // namespace velm
