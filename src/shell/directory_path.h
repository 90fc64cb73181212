#pragma once
// The current drive and directory, asked of DOS afresh on every call.

#include <string>

namespace velm {

struct Shell;

std::string CurrentDrive(Shell& shell);    // "C:"
std::string CurrentDirPath(Shell& shell);  // "C:\VELM", "C:\" in a root directory

}  // namespace velm
