#pragma once
// The command interpreter of the emulated PC: DIR, CD/CHDIR, drive change, DEL/ERASE, TYPE, ECHO,
// CLS, EXIT, ">" and ">>" redirection, an interactive prompt for "", and external programs.
// It is built in: COMSPEC (default "\COMMAND.COM") names it but need not exist as a file.

#include <string>
#include <string_view>

namespace velm {

struct Pc;

inline constexpr size_t kMaxCommandLine = 124;

// Runs one command line; output goes to the emulated screen (and pc.transcript) or where it is
// redirected. "" runs the interactive prompt until EXIT. Returns the error level: an external
// program's exit status, 0 for an internal command that did its work, 1 when a message was
// printed instead.
int RunCommandLine(Pc& pc, std::string_view line);

}  // namespace velm
