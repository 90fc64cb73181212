#pragma once
// From the command line to a finished run: builds the PC and the shell, picks the front end,
// catches the program's end and returns the exit status.

#include <string>
#include <vector>

namespace velm {

int RunVelm(const std::vector<std::string>& args, const std::string& argv0);

}  // namespace velm
