#pragma once
// LaunchFile: the one way the shell opens a file by its path. DOS programs run through the
// command interpreter with the screen saved and restored; scripts load into a free slot.

#include <string_view>

namespace velm {

struct Shell;

void LaunchFile(Shell& shell, std::string_view path);

// A path the launcher loads as a script: it ends in exactly "BAS" or "bas".
bool IsScriptPath(std::string_view path);
// A first line that lets a script load: its token 2 is exactly "Velm_file".
bool HasScriptMarker(std::string_view firstLine);
// Where the line at `fileIndex` (from 0) of a script file is stored: the first 60 at their own
// index, every later one at index 60, each replacing the one before. For the number of lines
// read it gives the lineCount the slot gets.
int StoredLineIndex(int fileIndex);

}  // namespace velm
