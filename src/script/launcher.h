#pragma once
// LaunchFile: the one way the shell opens a file by its path. DOS programs run through the
// command interpreter with the screen saved and restored; scripts load into a free slot.

#include <string_view>

namespace velm {

struct Shell;

void LaunchFile(Shell& shell, std::string_view path);

}  // namespace velm
