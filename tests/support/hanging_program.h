#pragma once
// A host program on a fixture drive that the boot script runs through the command interpreter
// ("shell"), and that notes its process id, so that a test can see it start and end.

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "support/fixture_drive.h"

namespace velm::testing {

// Writes C:\HANG, a shell script that writes its process id to `pidFile` and then becomes
// `command` ("sleep 60"), and a boot script that runs it, then opens a window and sleeps.
void BootRunsProgram(FixtureDrive& drive, const std::string& command,
                     const std::filesystem::path& pidFile);

// The process id in `pidFile` once it is there; 0 when it did not come within `seconds`.
pid_t WaitForPidFile(const std::filesystem::path& pidFile, double seconds = 20.0);

// Whether process `pid` still exists (as a process of this user).
bool ProcessExists(pid_t pid);
// Whether process `pid` still runs: it exists and is no zombie waiting for its parent (one
// left to the system's first process may stay so for a while).
bool ProcessRuns(pid_t pid);

}  // namespace velm::testing
