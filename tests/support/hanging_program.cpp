/*
 * Plants a program for the boot script to start and watches it from outside by its process id. The
 * id travels through a file: the planted script writes it, WaitForPidFile polls for it, and the
 * two process checks take it.
 */
#include "support/hanging_program.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace velm::testing {

namespace fs = std::filesystem;

void BootRunsProgram(FixtureDrive& drive, const std::string& command, const fs::path& pidFile) {
  // exec replaces the shell within the same process, so the id from $$ is also that of `command`.
  drive.Write("HANG", "#!/bin/sh\necho $$ > " + pidFile.string() + "\nexec " + command + "\n");
  fs::permissions(drive.Root() / "HANG", fs::perms::owner_all);
  drive.WriteLines("system/boot.BAS", {"rem Velm_file boot", "shell \"C:\\HANG\"",
                                       "newwin 0,10,10,After", "sleep 60", "end"});
}

pid_t WaitForPidFile(const fs::path& pidFile, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream in(pidFile);
    std::stringstream text;
    text << in.rdbuf();
    // The newline ends the id, so a file still empty or half written is read again.
    if (text.str().find('\n') != std::string::npos)
      return static_cast<pid_t>(std::stol(text.str()));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

bool ProcessExists(pid_t pid) {
  // Signal 0 only tests. `pid` must be positive: kill takes 0, WaitForPidFile's timeout answer, as
  // the caller's own process group.
  return ::kill(pid, 0) == 0;
}

bool ProcessRuns(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // pid (name) state ...: the name may hold blanks and brackets, the state follows the last ')'.
  const size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return ProcessExists(pid);
  return text[close + 2] != 'Z' && text[close + 2] != 'X';
}

}  // namespace velm::testing
