#include "platform/command/external_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if __has_include(<linux/close_range.h>)
#include <linux/close_range.h>
#endif

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "platform/command/command_line.h"
#include "platform/command/command_output.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/pc.h"
#include "platform/program_end.h"

extern char** environ;

namespace velm {

namespace fs = std::filesystem;

namespace {

constexpr int kPollMilliseconds = 1;
constexpr size_t kChunk = 4096;

// An execute bit for owner, group or others is enough here; whether this user may run the file is
// settled by execve.
bool IsExecutable(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// Content is tested before the extension: an executable "#!" script named RUN.BAT is a host
// program, but without execute permission it falls through to the extension and counts as DOS. An
// .EXE file has no such fallback and needs its "MZ" or "ZM" mark.
std::optional<ProgramKind> Classify(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  char magic[4] = {};
  file.read(magic, sizeof magic);
  const std::string_view head(magic, static_cast<size_t>(file.gcount()));
  // The literal is in two parts because E is a hexadecimal digit and would otherwise be read as
  // part of the \x7f escape.
  const bool elf = head.size() == 4 && head ==
                                           "\x7f"
                                           "ELF";
  const bool script = head.substr(0, 2) == "#!";
  if ((elf || script) && IsExecutable(path)) return ProgramKind::Host;
  if (head.substr(0, 2) == "MZ" || head.substr(0, 2) == "ZM") return ProgramKind::Dos;
  const std::string extension = UpperAscii(path.extension().string());
  if (extension == ".COM" || extension == ".BAT") return ProgramKind::Dos;
  return std::nullopt;
}

}  // namespace

std::string HostExecutable(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    const size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
    // An empty part between two colons stands for the current folder.
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    if (IsExecutable(candidate)) return candidate.string();
  }
  return name;
}

namespace {

// Drain reads until nothing is left, so on a blocking descriptor it would hold up the polling of
// the PC. Only the read end is changed; the child's writes still block when the pipe is full.
void SetNonBlocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// A descriptor of -1 means closed, which makes closing twice, or closing a pipe that was not
// opened, do nothing. O_CLOEXEC drops the pipe's own descriptors at exec, while the copies dup2
// makes stay open in the program.
struct Pipe {
  std::array<int, 2> fds{-1, -1};
  bool Open() { return ::pipe2(fds.data(), O_CLOEXEC) == 0; }
  void CloseRead() { Close(0); }
  void CloseWrite() { Close(1); }
  void Close(size_t i) {
    if (fds[i] >= 0) ::close(fds[i]);
    fds[i] = -1;
  }
  ~Pipe() {
    Close(0);
    Close(1);
  }
};

// A child that must not outlive the command: killed and reaped when the wait is cut short (the
// front end closing ends the program by an exception from a poll). It leads a process group of
// its own, so the processes it started (a shell script's commands) are ended with it.
struct Child {
  pid_t pid = -1;
  bool reaped = false;
  int status = 0;
  ~Child() {
    if (pid <= 0 || reaped) return;
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);  // in case it could not make its group
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  void Wait() {
    while (!reaped) {
      if (::waitpid(pid, &status, 0) == pid || errno != EINTR) reaped = true;
    }
  }
  bool Exited() {
    if (reaped) return true;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) reaped = true;
    return reaped;
  }
};

// Reads what is there; false at the end of the stream.
bool Drain(int fd, bool toScreen, CommandOutput& out) {
  char buffer[kChunk];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      const std::string_view bytes(buffer, static_cast<size_t>(got));
      if (toScreen) {
        out.ScreenText(bytes);
      } else {
        out.Text(bytes);
      }
      continue;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    // An empty pipe that is still open gives true; any other read error is treated like the end of
    // the stream.
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void StartChild(const char* program, char* const* argv, const char* folder, int output,
                             int error, int report) {
  ::setpgid(0, 0);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &action, nullptr);
  // Its own group is not the terminal's: a read of the terminal fails there instead of stopping
  // the program, and velm with it, for ever.
  action.sa_handler = SIG_IGN;
  sigaction(SIGTTIN, &action, nullptr);
  sigaction(SIGTTOU, &action, nullptr);
  int failure = 0;
  const int input = ::open("/dev/null", O_RDONLY);
  if (::chdir(folder) != 0) {
    failure = errno;
  } else if (input < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(error, 2) < 0) {
    failure = errno;
  } else {
#ifdef CLOSE_RANGE_CLOEXEC
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
    ::execve(program, argv, environ);
    failure = errno;
  }
  [[maybe_unused]] const ssize_t ignored = ::write(report, &failure, sizeof failure);
  ::_exit(127);
}

}  // namespace

std::optional<ProgramFile> FindProgram(const Dos& dos, std::string_view name) {
  if (name.empty() || HasWildcards(name)) return std::nullopt;
  // Only the part after the last separator or colon decides about an extension: "A.B\FOO" still
  // has the four endings tried.
  const size_t separator = name.find_last_of("\\/:");
  const std::string_view last =
      separator == std::string_view::npos ? name : name.substr(separator + 1);
  if (last.empty()) return std::nullopt;
  std::vector<std::string> candidates;
  if (last.find('.') != std::string_view::npos) {
    candidates.emplace_back(name);
  } else {
    for (const char* extension : {".COM", ".EXE", ".BAT", ""}) {
      candidates.push_back(std::string(name) + extension);
    }
  }
  for (const std::string& candidate : candidates) {
    fs::path host;
    try {
      host = dos.HostPath(candidate, true);
    } catch (const DosError&) {
      continue;
    }
    std::error_code ec;
    if (!fs::is_regular_file(host, ec)) continue;
    const std::optional<ProgramKind> kind = Classify(host);
    // The search stops here: with FOO.EXE present but unrecognized, FOO.BAT is not tried.
    if (!kind) return std::nullopt;  // the file is there but is no program
    return ProgramFile{host, *kind};
  }
  return std::nullopt;
}

std::vector<std::string> EmulatorCommand(std::string_view emulator, const fs::path& program,
                                         const std::vector<std::string>& arguments) {
  // With "emu {} -x", program P and argument 1, the result is emu P -x 1; with plain "emu" it is
  // emu P 1. A "{}" inside a longer word is left alone.
  std::vector<std::string> argv = SplitArguments(emulator);
  bool placed = false;
  for (std::string& word : argv) {
    if (word == "{}") {
      word = program.string();
      placed = true;
    }
  }
  if (!placed) argv.push_back(program.string());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

std::optional<int> RunHostCommand(Pc& pc, const HostCommand& command, CommandOutput& out) {
  if (command.argv.empty()) return std::nullopt;
  // Everything the child needs is prepared before the fork.
  const std::string program = HostExecutable(command.argv[0]);
  std::vector<std::string> words = command.argv;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string folder = command.workingFolder.string();

  Pipe output;
  Pipe error;
  Pipe report;
  const bool captured = !command.outputToHostError;
  const bool separateError = captured && out.Redirected();
  if ((captured && !output.Open()) || !report.Open() || (separateError && !error.Open())) {
    return std::nullopt;
  }
  const int outputEnd = captured ? output.fds[1] : STDERR_FILENO;
  const int errorEnd = separateError ? error.fds[1] : outputEnd;

  Child child;
  child.pid = ::fork();
  if (child.pid < 0) return std::nullopt;
  if (child.pid == 0) {
    StartChild(program.c_str(), argv.data(), folder.c_str(), outputEnd, errorEnd, report.fds[1]);
  }
  ::setpgid(child.pid, child.pid);  // as the child does: whichever comes first
  output.CloseWrite();
  error.CloseWrite();
  report.CloseWrite();

  // The report pipe closes on a successful exec; an errno arrives when exec failed.
  int failure = 0;
  ssize_t got = 0;
  do {
    got = ::read(report.fds[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    child.Wait();
    return std::nullopt;
  }

  // Keys typed while the program runs were meant for it (a DOS program shows a window of its
  // own): those beyond what the buffer held at its start go when it ends.
  const int keysBefore = pc.keyboard.Count();
  const auto started = std::chrono::steady_clock::now();
  if (captured) SetNonBlocking(output.fds[0]);
  if (separateError) SetNonBlocking(error.fds[0]);
  bool outputOpen = captured;
  bool errorOpen = separateError;
  for (;;) {
    std::array<pollfd, 2> watched{};
    nfds_t count = 0;
    if (outputOpen) watched[count++] = {output.fds[0], POLLIN, 0};
    if (errorOpen) watched[count++] = {error.fds[0], POLLIN, 0};
    if (count > 0) {
      ::poll(watched.data(), count, kPollMilliseconds);
    } else {
      ::usleep(kPollMilliseconds * 1000);
    }
    if (outputOpen) outputOpen = Drain(output.fds[0], false, out);
    if (errorOpen) errorOpen = Drain(error.fds[0], true, out);
    pc.Poll();
    if (pc.host != nullptr) {
      const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - started;
      pc.host->ProgramRuns(pc, command.name, ran.count());
    }
    if (child.Exited()) {
      // What the program wrote before it ended is in the pipes; a process it left behind may
      // hold them open, so do not wait for their end.
      if (outputOpen) Drain(output.fds[0], false, out);
      if (errorOpen) Drain(error.fds[0], true, out);
      break;
    }
  }
  pc.keyboard.KeepFirst(keysBefore);
  // The program may have changed any folder: what a listing scope kept is out of date.
  pc.dos.ForgetListings();
  if (WIFEXITED(child.status)) return WEXITSTATUS(child.status);
  if (WIFSIGNALED(child.status)) return 128 + WTERMSIG(child.status);
  return 1;
}

}  // namespace velm
