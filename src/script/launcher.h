#pragma once
// LaunchFile: the one way the shell opens a file by its path. DOS programs run through the
// command interpreter with the screen saved and restored; scripts load into a free slot.

#include <string_view>

namespace velm {

struct Shell;

// What a script file without any line does: it stops the program with "Input past end of file"
// (the boot script at start-up, where nothing is lost), or it is passed over (a desk icon or the
// saver, which would end velm with every window open).
enum class EmptyScript { Fails, PassedOver };

void LaunchFile(Shell& shell, std::string_view path, EmptyScript empty = EmptyScript::Fails);

// A path the launcher loads as a script: it ends in exactly "BAS" or "bas".
bool IsScriptPath(std::string_view path);
// A first line that lets a script load: its token 2 is exactly "Velm_file".
bool HasScriptMarker(std::string_view firstLine);
// Where the line at `fileIndex` (from 0) of a script file is stored: the first 60 at their own
// index, every later one at index 60, each replacing the one before. For the number of lines
// read it gives the lineCount the slot gets.
int StoredLineIndex(int fileIndex);

}  // namespace velm
