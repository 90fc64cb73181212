#pragma once
// The command interpreter of the emulated PC: DIR, CD/CHDIR, drive change, DEL/ERASE, TYPE, ECHO,
// CLS, EXIT, ">" and ">>" redirection, an interactive prompt for "", and external programs.

#include <string>
#include <string_view>

namespace velm {

struct Pc;

inline constexpr size_t kMaxCommandLine = 124;

// Runs one command line; output goes to the emulated screen or where it is redirected.
void RunCommandLine(Pc& pc, std::string_view line);

}  // namespace velm
