#pragma once
// What a scenario on a whole shell looks at: where a desk file's icon is, the scripts' variables,
// the files on the drive.

#include <filesystem>
#include <string>

#include "shell/shell.h"

namespace velm::testing {

struct Point {
  int x;
  int y;
};

// The middle of the icon of `fileName` (as named in the drive's desk folder): the listing is
// sorted by its 8.3 name, seven icons a column. {-1, -1} when the file is not there.
Point DeskIconPoint(const std::filesystem::path& root, const std::string& fileName);

// The value of the integer variable `name` of the first script slot (1 to 5) that declares it;
// kNoVariable when none does.
inline constexpr int kNoVariable = -32769;
int IntVariable(const Shell& shell, const std::string& name);
// The same for a string variable; "<none>" when no slot declares it.
std::string StrVariable(const Shell& shell, const std::string& name);

// The window in use (1 to WindowCount) titled `title`; nullptr when none is.
const WindowSlot* WindowTitled(const Shell& shell, const std::string& title);

// The host file for a DOS path below the root ("\NOTE.TXT"), names compared without letter
// case; empty when there is none.
std::filesystem::path FindDriveFile(const std::filesystem::path& root, const std::string& path);

}  // namespace velm::testing
