#pragma once
// Programs the command interpreter does not hold itself: host executables (ELF files and scripts
// with execute permission) run natively; DOS executables ("MZ" files, ".COM" files) run through
// the configured DOS emulator.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

class CommandOutput;
class Dos;
struct Pc;

enum class ProgramKind { Host, Dos };

struct ProgramFile {
  std::filesystem::path host;
  ProgramKind kind = ProgramKind::Host;
};

// The program a command word names: the file itself when it has an extension, else NAME.COM,
// NAME.EXE, NAME.BAT and NAME in that order. nullopt when none is there or runnable.
std::optional<ProgramFile> FindProgram(const Dos& dos, std::string_view name);

struct HostCommand {
  std::string name;               // the program as the command line named it, for messages
  std::vector<std::string> argv;  // argv[0] is a host path or a name looked up in the host PATH
  std::filesystem::path workingFolder;
  // A DOS emulator shows the program in a window of its own; what the emulator itself prints
  // goes to velm's standard error, never onto the emulated screen.
  bool outputToHostError = false;
};

// Runs a host command to its end: no shell, standard input from /dev/null, standard output to
// `out` (screen or redirection), standard error to the screen (both to velm's standard error
// when `outputToHostError`). The PC is polled about every millisecond while it runs, and its
// front end told how long the program has run. Keys typed meanwhile are not kept for afterwards:
// they were meant for the program, nor the folder listings kept before it. Returns the exit status
// (128 + signal when it was killed), or nullopt when it could not be started.
std::optional<int> RunHostCommand(Pc& pc, const HostCommand& command, CommandOutput& out);

// The host path of a bare command name looked up in the host PATH as exec would, or the name
// itself when it holds a "/" or is not found.
std::string HostExecutable(const std::string& name);

// The host command line that runs a DOS program through the emulator command `emulator`: its
// words, with a word "{}" replaced by the program's host path (or the path added at the end),
// then the program's arguments.
std::vector<std::string> EmulatorCommand(std::string_view emulator,
                                         const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments);

}  // namespace velm
