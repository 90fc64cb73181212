#pragma once
// From the command line to a finished run: builds the PC and the shell, picks the front end,
// catches the program's end and returns the exit status.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "host/run_options.h"
#include "platform/pc.h"

namespace velm {

struct Shell;

int RunVelm(const std::vector<std::string>& args, const std::string& argv0);

// The PC the options describe (virtual clock for headless runs, real one for the window).
PcOptions MakePcOptions(const RunOptions& options, bool virtualClock);
// The folder mounted as C:: --root, else the shipped root/ found next to the program.
std::filesystem::path RootFolder(const RunOptions& options, const std::string& argv0);
// Maps C: to root (and makes it current).
void MountRoot(Pc& pc, const std::filesystem::path& root);

// Start-up and the main loop until the program ends. Returns the exit status and writes the
// last text screen (messages, error reports) to `terminal`.
int RunProgram(Shell& shell, std::ostream& terminal);

}  // namespace velm
