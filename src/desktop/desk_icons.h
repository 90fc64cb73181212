#pragma once
// One desktop icon per desk entry: a picture by extension and a label.

#include <string>
#include <string_view>

namespace velm {

struct Shell;

// Draws the icon of DeskEntries(k) at the icon layout position and moves the position on down
// the column, or to the top of the next (desktop/icon_layout.h).
void DrawDeskIcon(Shell& shell, int k);

// The label under an entry's icon: name (columns 1 to 8) + "." + extension (columns 9 to 12),
// each without blanks.
std::string DeskIconLabel(std::string_view entry);

}  // namespace velm
