/*
 * Runs one command line against the emulated PC. RunSessionLine takes the redirection off the
 * line, prepares its target and hands the rest to RunCommand, which tries the built-in table, a
 * glued name, a drive letter, the interpreter's own name and finally a program on disk. Handlers
 * share a Context: its output object is made anew for each line, while its session carries the
 * ECHO, EXIT and CLS flags back to the caller. The CD, DEL and TYPE handlers turn a DosError into
 * a message and error level 1.
 */
#include "platform/command/command_interpreter.h"

#include <array>
#include <optional>
#include <vector>

#include "platform/command/command_line.h"
#include "platform/command/command_output.h"
#include "platform/command/command_session.h"
#include "platform/command/dir_command.h"
#include "platform/command/external_program.h"
#include "platform/dos/dos_names.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace velm {

namespace {

constexpr char kDefaultComspec[] = "\\COMMAND.COM";
constexpr char kBadCommand[] = "Bad command or file name";
constexpr char kInvalidDrive[] = "Invalid drive";
constexpr char kMissingParameter[] = "Required parameter missing";
constexpr char kCtrlZ = '\x1A';
constexpr size_t kTypePiece = size_t{64} << 10;

// Holds references only and lives for one RunSessionLine call, so nothing may keep it after the
// command returns.
struct Context {
  Pc& pc;
  CommandSession& session;
  CommandOutput& out;
};

// The failure is recognised by its exact text, so rewording that DosError would change which
// message the user sees.
bool IsDiskNotReady(const DosError& error) {
  return std::string_view(error.what()) == "Disk not ready";
}

// What DOS shows when a device with nothing attached refuses ("Not ready error writing device
// PRN"); nullopt for other failures.
std::optional<std::string> DeviceFailure(Pc& pc, const DosError& error, std::string_view path,
                                         const char* direction) {
  if (std::string_view(error.what()) != "Device timeout") return std::nullopt;
  std::optional<DosDeviceName> device;
  try {
    // Looking up the path can throw as well; the caller then falls back to its ordinary message.
    device = pc.dos.DeviceAt(path);
  } catch (const DosError&) {
    return std::nullopt;
  }
  if (!device) return std::nullopt;
  return std::string("Not ready error ") + direction + " device " + std::string(device->name);
}

// Exactly one ASCII letter and a colon: "c:" passes, while "C:\" and "1:" do not.
bool IsDriveWord(std::string_view word) {
  return word.size() == 2 && word[1] == ':' &&
         ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
}

// The first argument, without switches.
std::string FirstArgument(std::string_view rest) {
  // For "/P A.TXT" the result is "A.TXT"; with switches alone it is "", which callers treat as no
  // argument.
  for (const std::string& argument : SplitArguments(rest)) {
    if (argument.front() != '/') return argument;
  }
  return "";
}

int ChangeDirectory(Context& c, std::string_view rest) {
  const std::string target = FirstArgument(rest);
  try {
    // A bare drive such as "D:" is also only shown: CD never switches drives, that is left to the
    // drive word in RunCommand.
    if (target.empty() || IsDriveWord(target)) {
      c.out.Line(c.pc.dos.FullPath(target));  // CD alone shows where we are
      return 0;
    }
    c.pc.dos.ChangeDirectory(target);
    return 0;
  } catch (const DosError& error) {
    c.out.ErrorLine(IsDiskNotReady(error) ? kInvalidDrive : "Invalid directory");
    return 1;
  }
}

int Delete(Context& c, std::string_view rest) {
  const std::string pattern = FirstArgument(rest);
  if (pattern.empty()) {
    c.out.ErrorLine(kMissingParameter);
    return 1;
  }
  try {
    // A count of zero is no exception, yet it must still give a message and error level 1.
    if (c.pc.dos.DeleteFiles(pattern) == 0) {
      c.out.ErrorLine("File not found");
      return 1;
    }
    return 0;
  } catch (const DosError& error) {
    const std::string_view message = error.what();
    if (IsDiskNotReady(error)) {
      c.out.ErrorLine(kInvalidDrive);
    } else if (message == "Permission denied" || message == "File already open") {
      c.out.ErrorLine("Access denied");
    } else if (message == "Path not found") {
      c.out.ErrorLine("Path not found");
    } else {
      c.out.ErrorLine("File not found");
    }
    return 1;
  }
}

int Type(Context& c, std::string_view rest) {
  const std::string path = FirstArgument(rest);
  if (path.empty()) {
    c.out.ErrorLine(kMissingParameter);
    return 1;
  }
  try {
    // Thrown here so that a pattern gets its message from the handler below, without a read being
    // tried.
    if (HasWildcards(path)) throw DosError("File not found");
    // A piece at a time, whatever the file's size: the text ends at its first Ctrl-Z.
    c.pc.dos.ReadFileInPieces(path, kTypePiece, [&](std::string_view piece) {
      // With no Ctrl-Z, end is npos and substr passes the whole piece on. For "AB", Ctrl-Z, "C"
      // only "AB" is shown and the callback returns false.
      const size_t end = piece.find(kCtrlZ);
      c.out.Text(piece.substr(0, end));
      return end == std::string_view::npos;
    });
  } catch (const DosError& error) {
    const std::string_view message = error.what();
    // The device message is tried first; without it a timeout would be shown as "File not found".
    const std::optional<std::string> device = DeviceFailure(c.pc, error, path, "reading");
    c.out.ErrorLine(device                        ? *device
                    : IsDiskNotReady(error)       ? kInvalidDrive
                    : message == "Path not found" ? "Path not found"
                                                  : "File not found");
    return 1;
  }
  return 0;
}

int Echo(Context& c, std::string_view rest) {
  // "ECHO." prints an empty line; otherwise one delimiter after ECHO is dropped.
  if (!rest.empty() && rest.front() == '.') {
    c.out.Line(rest.substr(1));
    return 0;
  }
  // Only one character goes, so "ECHO" followed by three blanks and "hi" keeps two blanks. The
  // trimmed, upper-case copy serves just for comparing; "ECHO on" sets the flag, but "ECHO on
  // time" is printed as typed.
  const std::string_view text = rest.empty() ? rest : rest.substr(1);
  const std::string word = UpperAscii(TrimCommandText(text));
  if (word.empty()) {
    c.out.Line(c.session.echo ? "ECHO is on" : "ECHO is off");
  } else if (word == "ON" || word == "OFF") {
    c.session.echo = word == "ON";
  } else {
    c.out.Line(text);
  }
  return 0;
}

int Cls(Context& c, std::string_view) {
  c.pc.vga.ClearScreen();
  c.session.cleared = true;
  return 0;
}

int Exit(Context& c, std::string_view) {
  // Only marks the session. The current line still finishes, its redirected output included, and
  // the owner of the session acts on the flag.
  c.session.exit = true;
  return 0;
}

int Remark(Context&, std::string_view) {
  return 0;
}

int Dir(Context& c, std::string_view rest) {
  return RunDir(c.pc, rest, c.out);
}

// Names must be stored in upper case, because both lookups compare them with an upper-case word.
// The handler receives the text after the name, delimiter included, and returns the error level.
struct Internal {
  std::string_view name;
  int (*run)(Context&, std::string_view);
};

constexpr std::array<Internal, 10> kInternals{{
    {"CD", ChangeDirectory},
    {"CHDIR", ChangeDirectory},
    {"CLS", Cls},
    {"DEL", Delete},
    {"DIR", Dir},
    {"ECHO", Echo},
    {"ERASE", Delete},
    {"EXIT", Exit},
    {"REM", Remark},
    {"TYPE", Type},
}};

const Internal* FindInternal(std::string_view upper) {
  for (const Internal& internal : kInternals) {
    if (internal.name == upper) return &internal;
  }
  return nullptr;
}

// "CD..", "CD\DESK", "ECHO.", "DIR\TMP": an internal command glued to a "." or "\".
const Internal* FindGluedInternal(std::string_view upper, size_t& nameLength) {
  for (const Internal& internal : kInternals) {
    // The word must be longer than the name, or reading the character after it would go out of
    // range.
    if (upper.size() <= internal.name.size()) continue;
    if (upper.substr(0, internal.name.size()) != internal.name) continue;
    // Checking this character keeps a longer word such as "CDX" from running CD.
    const char next = upper[internal.name.size()];
    if (next == '.' || next == '\\') {
      nameLength = internal.name.size();
      return &internal;
    }
  }
  return nullptr;
}

// Whether a command word names the interpreter itself (COMSPEC, "COMMAND", "COMMAND.COM").
bool IsInterpreter(const Pc& pc, std::string_view word) {
  const std::string comspec = pc.options.comspec.empty() ? kDefaultComspec : pc.options.comspec;
  const auto lastName = [](std::string_view path) {
    const size_t separator = path.find_last_of("\\/:");
    return UpperAscii(separator == std::string_view::npos ? path : path.substr(separator + 1));
  };
  const std::string own = lastName(comspec);
  // Only the last path component is compared, so the folder or drive typed before the
  // interpreter's name does not matter.
  const std::string named = lastName(word);
  if (named == own) return true;
  return named.find('.') == std::string::npos && named == DosBaseName(own);
}

int RunInterpreter(Context& c, std::string_view rest) {
  const std::string_view arguments = TrimCommandText(rest);
  if (arguments.size() >= 2 && arguments[0] == '/' &&
      (arguments[1] == 'C' || arguments[1] == 'c')) {
    // A fresh session keeps ECHO OFF or EXIT in the nested command from changing the outer one.
    // From "/C DIR" the text " DIR" is passed on, and RunCommand trims its blank.
    CommandSession inner;
    return RunSessionLine(c.pc, arguments.substr(2), inner);
  }
  CommandSession inner;
  RunInteractive(c.pc, inner);
  return 0;
}

int RunExternal(Context& c, const std::string& name, std::string_view rest) {
  const std::optional<ProgramFile> program = FindProgram(c.pc.dos, name);
  if (!program) {
    c.out.ErrorLine(kBadCommand);
    return 1;
  }
  HostCommand command;
  command.name = name;
  const std::vector<std::string> arguments = SplitArguments(rest);
  if (program->kind == ProgramKind::Dos) {
    // A DOS program can run only through the configured emulator; without one it is reported like
    // an unknown command.
    if (c.pc.options.dosEmulator.empty()) {
      c.out.ErrorLine(kBadCommand);
      return 1;
    }
    command.argv = EmulatorCommand(c.pc.options.dosEmulator, program->host, arguments);
    // The emulator's own output goes to velm's standard error instead of being captured for the
    // emulated screen.
    command.outputToHostError = true;
  } else {
    command.argv.push_back(program->host.string());
    // Each argument stays a separate word for the host program; no shell reads them.
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
  }
  try {
    // The program starts in the host folder behind the current DOS folder, so relative names agree
    // on both sides.
    command.workingFolder = c.pc.dos.CurrentHostFolder();
  } catch (const DosError&) {
    c.out.ErrorLine(kBadCommand);
    return 1;
  }
  const std::optional<int> status = RunHostCommand(c.pc, command, c.out);
  // No value means the program could not be started; a program that ran and failed still returns
  // its own status below.
  if (!status) {
    c.out.ErrorLine(kBadCommand);
    return 1;
  }
  return *status;
}

int RunCommand(Context& c, std::string_view command) {
  command = TrimCommandText(command);
  while (!command.empty() && command.front() == '@') command.remove_prefix(1);
  if (command.empty()) return 0;
  const CommandWord word = SplitCommandWord(command);
  const std::string upper = UpperAscii(word.name);
  // Exact built-in names come before any file search, so a program called DIR.COM is not run by
  // typing "DIR".
  if (const Internal* internal = FindInternal(upper)) return internal->run(c, word.rest);
  size_t length = 0;
  if (const Internal* internal = FindGluedInternal(upper, length)) {
    // "CD.." is split into CD and "..", followed by whatever came after the word. The joined
    // temporary string lives until the handler returns, so passing a view of it is valid.
    return internal->run(c, word.name.substr(length) + word.rest);
  }
  if (IsDriveWord(word.name) && TrimCommandText(word.rest).empty()) {
    // The drive number counts from zero, so "c:" gives 2. IsDriveWord has already ensured that a
    // letter stands here.
    if (!c.pc.dos.SetCurrentDrive(upper[0] - 'A')) {
      c.out.ErrorLine(kInvalidDrive);
      return 1;
    }
    return 0;
  }
  // Tested before the disk search because the interpreter need not exist as a file.
  if (IsInterpreter(c.pc, word.name)) return RunInterpreter(c, word.rest);
  return RunExternal(c, word.name, word.rest);
}

}  // namespace

int RunSessionLine(Pc& pc, std::string_view line, CommandSession& session) {
  // One command line is one operation: each folder is listed once for it.
  const Dos::ListingScope listed(pc.dos);
  CommandOutput out(pc);
  // Reset before each command, so the flag is true afterwards only if this very line cleared the
  // screen.
  session.cleared = false;
  // The limit covers the whole line, redirection included: 124 characters are accepted, 125 are
  // refused before a file is touched.
  if (line.size() > kMaxCommandLine) {
    out.ErrorLine("Command line too long");
    return 1;
  }
  const SplitLine split = SplitRedirection(line);
  std::string target;
  std::string file;
  std::optional<DosError> failure;  // writing a full part of the file failed
  if (split.output) {
    // The file is made before the command runs, under its full path: a CD in the command does
    // not move it. NUL drops the output and CON is the screen itself; the other devices get it.
    try {
      // Joins the other failures of this block, so ">" without a name also ends in "File creation
      // error" and the command does not run.
      if (split.output->target.empty()) throw DosError("Bad file name");
      const std::optional<DosDeviceName> device = pc.dos.DeviceAt(split.output->target);
      if (device && device->kind == DosDeviceKind::Null) {
        out.Discard();
      } else if (!device || device->kind != DosDeviceKind::Console) {
        target = device ? split.output->target : pc.dos.FullPath(split.output->target);
        if (split.output->append) {
          pc.dos.AppendFile(target, "");
        } else {
          // Writing nothing empties an existing file at once, so a command without output leaves
          // an empty file.
          pc.dos.WriteFile(target, std::string_view{});
        }
        // The buffer and the callback refer to locals of this function, so they must outlive the
        // command's use of out.
        out.RedirectTo(&file, [&](std::string& bytes) {
          if (failure) return;  // the rest goes nowhere, as DOS drops what it cannot write
          try {
            pc.dos.AppendFile(target, bytes);
          } catch (const DosError& error) {
            failure = error;
          }
        });
      }
    } catch (const DosError&) {
      out.ErrorLine("File creation error");
      return 1;
    }
  }
  Context context{pc, session, out};
  const int status = RunCommand(context, split.command);
  // Writes what stayed below the flush limit. When TYPE sends 24 full pieces of 64 KiB, the
  // callback writes the first 16 as 1 MiB and the other 512 KiB go out here. After a failure
  // nothing more is tried.
  if (!target.empty() && !file.empty() && !failure) {
    try {
      pc.dos.AppendFile(target, file);
    } catch (const DosError& error) {
      failure = error;
    }
  }
  // A failed write overrides the command's own status: the line returns 1 even if the command
  // succeeded.
  if (failure) {
    out.RedirectTo(nullptr);
    out.ErrorLine(DeviceFailure(pc, *failure, target, "writing").value_or(failure->what()));
    return 1;
  }
  return status;
}

int RunCommandLine(Pc& pc, std::string_view line) {
  CommandSession session;
  // Only a truly empty line opens the prompt; a line of blanks goes through RunSessionLine and
  // does nothing.
  if (line.empty()) {
    RunInteractive(pc, session);
    return 0;
  }
  return RunSessionLine(pc, line, session);
}

}  // namespace velm
