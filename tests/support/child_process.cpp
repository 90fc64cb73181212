/*
 * Starts programs with posix_spawnp and follows each one by its pid until waitpid has collected
 * its exit status. That status is kept in status_, the mark that the pid is finished with:
 * signals, waits and the destructor all look at it before they touch the pid. XvfbServer builds on
 * this, starting Xvfb and learning its display number through a pipe.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

extern char** environ;

namespace velm::testing {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

namespace {

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // Empty PATH entries are skipped, so the current folder is not searched through them.
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& display,
                           const std::string& log) {
  std::vector<std::string> env;
  // With a display given, DISPLAY and ASAN_OPTIONS are left out of the copy and added again below.
  // Options already set are kept in front: "ASAN_OPTIONS=a=1" becomes
  // "ASAN_OPTIONS=a=1:detect_leaks=0".
  std::string asan = "ASAN_OPTIONS=";
  for (char** e = environ; *e != nullptr; ++e) {
    if (!display.empty() && std::strncmp(*e, "DISPLAY=", 8) == 0) continue;
    if (!display.empty() && std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0) {
      asan = std::string(*e) + ":";
      continue;
    }
    env.emplace_back(*e);
  }
  if (!display.empty()) {
    env.push_back("DISPLAY=" + display);
    // In a sanitizer build: the X libraries SDL loads and unloads again, and D-Bus, keep
    // allocations the leak checker cannot follow; a window run is not leak-checked.
    env.push_back(asan + "detect_leaks=0");
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // These pointers lead into the strings of env, so env must not grow or change from here until
  // the spawn.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = log.empty() ? "/dev/null" : log;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Standard error shares the open file of standard output, so both write to the log at one
  // position and do not overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (posix_spawnp(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), envp.data()) != 0) {
    // With -1, Started() is false and the other methods do nothing.
    pid_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

void ChildProcess::Signal(int signal) const {
  // Once the child is reaped the system may give its pid to another process, so no signal is sent
  // after that.
  if (pid_ > 0 && !status_) kill(pid_, signal);
}

std::optional<int> ChildProcess::Wait(double seconds) {
  if (status_ || pid_ <= 0) return status_;
  const Steady::time_point end = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                                     std::chrono::duration<double>(seconds));
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // A child ended by SIGKILL (9) gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    if (Steady::now() >= end) return std::nullopt;
    Sleep(0.01);
  }
}

void ChildProcess::Stop() {
  Signal(SIGTERM);
  if (Wait(3.0)) return;
  Signal(SIGKILL);
  Wait(10.0);
}

XvfbServer::XvfbServer() {
  int fds[2];
  if (pipe(fds) != 0) return;
  // Only the read end is closed on exec; Xvfb must inherit the write end, whose number it gets as
  // an argument.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  process_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                               "1600x1200x24", "-nolisten", "tcp", "-noreset"},
      "");
  // With the parent's copy closed, read() returns 0 as soon as Xvfb ends, and the loop stops
  // without waiting out the ten seconds.
  close(fds[1]);
  std::string number;
  const Steady::time_point end = Steady::now() + std::chrono::seconds(10);
  pollfd p{fds[0], POLLIN, 0};
  while (Steady::now() < end && number.find('\n') == std::string::npos) {
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[16];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  // "99\n" gives ":99". Digits without the newline may be cut short, so they leave the display
  // empty.
  if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
}

}  // namespace velm::testing
