#pragma once
// A desk file shown as scrollable text.

#include <string>
#include <string_view>

namespace velm {

struct Shell;

// Shows the desk file of a DeskEntries line over the whole screen: 21 lines at a time, Up and
// Down scroll (the first line shown stays within 0 to 20), Escape gives the screen back. Reads
// at most 61 lines, of each no more than one text row shows (80 characters, cut where it would
// wrap), and no more of the file than 61 lines of the longest DOS line: time and memory stay
// bounded whatever the file holds. An empty file shows no line; a file that cannot be opened
// shows the DOS message ("File not found") as its only line.
void ShowTextViewer(Shell& shell, std::string_view entry);

}  // namespace velm
