#pragma once
// velm --exec "LINE": one command-interpreter line on the mapped drives, its screen output to a
// stream.

#include <ostream>
#include <string>

namespace velm {

// A virtual-clock PC with C: mapped to `root` runs `line` through the command interpreter; what
// it showed on the emulated screen goes to `out`. Returns the line's error level (an external
// program's exit status), or the status of a run-time error. `dosEmulator` is the host command
// for DOS executables ("" = none installed).
int ExecCommand(const std::string& root, const std::string& line, std::ostream& out,
                const std::string& dosEmulator = "");

}  // namespace velm
