#pragma once
// A desk entry as its listing line gives it: the name in columns 1 to 8 and the extension in
// columns 9 to 12. The icon, its label, the press that opens it and the viewer all read the
// file's name from here, so what the label shows is what a press opens.

#include <string>
#include <string_view>

namespace velm {

struct Shell;

struct DeskEntry {
  std::string name;       // columns 1 to 8 without their leading and trailing blanks
  std::string extension;  // columns 9 to 12 likewise ("" for a file without one)

  // "NAME.EXT"; "NAME." without an extension.
  std::string FileName() const { return name + "." + extension; }
  // Programs get the program picture: the extension exactly "EXE" or "COM".
  bool IsProgram() const { return extension == "EXE" || extension == "COM"; }
};

DeskEntry ReadDeskEntry(std::string_view line);

// The desk file a listing line names: CurrentDirPath + "\desk\" + its file name.
std::string DeskEntryPath(Shell& shell, std::string_view line);

}  // namespace velm
