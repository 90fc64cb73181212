#pragma once
// velm --exec "LINE": one command-interpreter line on the mapped drives, its screen output to a
// stream.

#include <ostream>
#include <string>

namespace velm {

int ExecCommand(const std::string& root, const std::string& line, std::ostream& out);

}  // namespace velm
