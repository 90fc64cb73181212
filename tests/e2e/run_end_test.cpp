// Ends that come from outside a headless run: SIGTERM, SIGINT and SIGHUP, also while the run
// waits for a program or a script computes, and the time limit while a program runs. Each ends
// velm as its shutdown does (the program ended, \tmp emptied) with its own status. And keys
// typed while a program runs are not kept for afterwards.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/pc.h"
#include "platform/program_end.h"
#include "support/child_process.h"
#include "support/fixture_drive.h"
#include "support/hanging_program.h"
#include "support/read_text.h"

namespace velm::testing {
namespace {

namespace fs = std::filesystem;

class RunEndTest : public ::testing::Test {
 protected:
  RunEndTest() {
    drive_.WriteStandard();
    fs::create_directories(out_.Root());
  }
  std::unique_ptr<ChildProcess> StartHeadless(const std::string& timeout) {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{VELM_BINARY, "--headless", "--root", drive_.Root().string(),
                                 "--timeout", timeout},
        "", Log().string());
  }
  fs::path Log() const { return out_.Root() / "velm.log"; }
  fs::path PidFile() const { return out_.Root() / "child.pid"; }
  bool TmpEmpty() const { return fs::is_empty(drive_.Root() / "tmp"); }

  FixtureDrive drive_;
  FixtureDrive out_;
};

struct EndSignal {
  int signal;
  const char* name;
};

const EndSignal kEndSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

TEST_F(RunEndTest, ASignalWhileAProgramRunsEndsBothAsTheShutdownDoes) {
  for (const EndSignal& s : kEndSignals) {
    SCOPED_TRACE(s.name);
    fs::remove(PidFile());
    BootRunsProgram(drive_, "sleep 60", PidFile());
    std::unique_ptr<ChildProcess> velm = StartHeadless("3600");
    const pid_t child = WaitForPidFile(PidFile());
    ASSERT_NE(child, 0) << "the program did not start\n" << ReadText(Log());
    ASSERT_FALSE(TmpEmpty()) << "the screen is saved while the program runs";
    velm->Signal(s.signal);
    const std::optional<int> status = velm->Wait(10.0);
    ASSERT_TRUE(status.has_value()) << "velm did not end";
    EXPECT_EQ(*status, 128 + s.signal);
    EXPECT_FALSE(ProcessExists(child)) << "the program still runs";
    EXPECT_TRUE(TmpEmpty());
    EXPECT_EQ(ReadText(Log()), std::string("velm: ended by ") + s.name + "\n");
  }
}

// --exec ends on a signal as the other runs do, also while its line waits for a program.
TEST_F(RunEndTest, ASignalEndsAnExecLineAndItsProgramAsTheOtherRunsDo) {
  for (const EndSignal& s : kEndSignals) {
    SCOPED_TRACE(s.name);
    fs::remove(PidFile());
    BootRunsProgram(drive_, "sleep 60", PidFile());
    drive_.Write("tmp/front 2", "left by an earlier run");
    ChildProcess velm({VELM_BINARY, "--root", drive_.Root().string(), "--exec", "C:\\HANG"}, "",
                      Log().string());
    const pid_t child = WaitForPidFile(PidFile());
    ASSERT_NE(child, 0) << "the program did not start\n" << ReadText(Log());
    velm.Signal(s.signal);
    const std::optional<int> status = velm.Wait(10.0);
    ASSERT_TRUE(status.has_value()) << "velm did not end";
    EXPECT_EQ(*status, 128 + s.signal);
    EXPECT_FALSE(ProcessExists(child)) << "the program still runs";
    EXPECT_TRUE(TmpEmpty());
    EXPECT_EQ(ReadText(Log()), std::string("velm: ended by ") + s.name + "\n");
  }
}

// The program ended at the end of the run is ended with what it started: a shell script's own
// children do not run on, left to the system, after velm has gone.
TEST_F(RunEndTest, TheProgramsOwnChildrenEndWithIt) {
  const fs::path grandchildFile = out_.Root() / "grandchild.pid";
  BootRunsProgram(drive_, "sh -c 'sleep 60 & echo $! > " + grandchildFile.string() + "; wait'",
                  PidFile());
  ChildProcess velm({VELM_BINARY, "--root", drive_.Root().string(), "--exec", "C:\\HANG"}, "",
                    Log().string());
  const pid_t grandchild = WaitForPidFile(grandchildFile);
  ASSERT_NE(grandchild, 0) << "the program did not start its child\n" << ReadText(Log());
  velm.Signal(SIGTERM);
  const std::optional<int> status = velm.Wait(10.0);
  ASSERT_TRUE(status.has_value()) << "velm did not end";
  EXPECT_EQ(*status, 143);
  bool runs = ProcessRuns(grandchild);
  for (int i = 0; runs && i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    runs = ProcessRuns(grandchild);
  }
  if (runs) ::kill(grandchild, SIGKILL);
  EXPECT_FALSE(runs) << "the program's child still runs";
}

// Started from a terminal, velm runs a program in a group of its own, which is not the
// terminal's: a read of the terminal fails there, where it stopped the program and left velm
// waiting for it for ever.
TEST_F(RunEndTest, AProgramThatReadsTheTerminalDoesNotStopItAndVelm) {
  drive_.Write("READTTY", "#!/bin/sh\nread line < /dev/tty\necho \"read gave $?\"\n");
  fs::permissions(drive_.Root() / "READTTY", fs::perms::owner_all, fs::perm_options::add);
  const std::string root = drive_.Root().string();
  int terminal = -1;
  const pid_t velm = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(velm, 0) << "no terminal to run velm on";
  if (velm == 0) {
    ::execl(VELM_BINARY, VELM_BINARY, "--root", root.c_str(), "--exec", "READTTY", nullptr);
    ::_exit(127);
  }
  std::string shown;
  int status = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd look{terminal, POLLIN, 0};
    if (::poll(&look, 1, 50) > 0) {
      char buffer[256];
      const ssize_t got = ::read(terminal, buffer, sizeof buffer);
      if (got > 0) shown.append(buffer, static_cast<size_t>(got));
    }
    if (::waitpid(velm, &status, WNOHANG) == velm) break;
  }
  const bool ended = WIFEXITED(status);
  if (!ended) {
    ::kill(velm, SIGKILL);
    ::waitpid(velm, &status, 0);
  }
  ::close(terminal);
  ASSERT_TRUE(ended) << "velm still waited for the program\n" << shown;
  EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
  EXPECT_NE(shown.find("read gave 1"), std::string::npos) << shown;
}

// A script that computes for ever on the virtual clock: the signal is seen within a moment.
TEST_F(RunEndTest, ASignalEndsARunWhoseScriptComputesForEver) {
  drive_.WriteLines("system/boot.BAS",
                    {"rem Velm_file boot", "dim n%", "again", "let n% inc 1", "goto again"});
  drive_.Write("tmp/front 2", "left by an earlier run");
  std::unique_ptr<ChildProcess> velm = StartHeadless("1e9");
  // The start-up's 12 virtual seconds pass in a moment; then the script runs.
  ASSERT_FALSE(velm->Wait(0.5).has_value()) << "the run ended by itself\n" << ReadText(Log());
  velm->Signal(SIGTERM);
  const std::optional<int> status = velm->Wait(5.0);
  ASSERT_TRUE(status.has_value()) << "the signal was not seen";
  EXPECT_EQ(*status, 143);
  EXPECT_TRUE(TmpEmpty());
}

// Start-up takes about 12 virtual seconds; the program's real seconds count on top of them.
TEST_F(RunEndTest, TheTimeLimitBoundsTheWaitForAProgram) {
  BootRunsProgram(drive_, "sleep 60", PidFile());
  std::unique_ptr<ChildProcess> velm = StartHeadless("13.5");
  const pid_t child = WaitForPidFile(PidFile());
  ASSERT_NE(child, 0) << "the program did not start\n" << ReadText(Log());
  const std::optional<int> status = velm->Wait(10.0);
  ASSERT_TRUE(status.has_value()) << "the limit did not end the wait";
  EXPECT_EQ(*status, 124);
  EXPECT_FALSE(ProcessExists(child)) << "the program still runs";
  EXPECT_TRUE(TmpEmpty());
  EXPECT_EQ(ReadText(Log()),
            "velm: the headless run reached its limit of 13.5 seconds while it waited for the "
            "program C:\\HANG to end\n");
}

// A replay's quit ends the run as the shutdown does: the window's screen images and the
// saved screen of a shell statement do not stay in \tmp.
TEST_F(RunEndTest, AReplaysQuitLeavesTmpEmpty) {
  drive_.WriteLines("system/boot.BAS", {"rem Velm_file boot", "newwin 0 10 10 W",
                                        "shell \"echo x> nul\"", "idle", "sleep 1", "goto idle"});
  ShellRun run(drive_.Root(), "20 quit\n");
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.shell().WindowCount, 1);
  EXPECT_TRUE(TmpEmpty());
}

// An Escape typed while the program runs would end velm at once afterwards; it is dropped, so
// the boot script goes on and opens its window.
TEST_F(RunEndTest, KeysTypedWhileAProgramRunsAreDropped) {
  BootRunsProgram(drive_, "sleep 0.3", PidFile());
  ShellRun run(drive_.Root(), "30 quit\n");
  bool typed = false;
  run.SetProbe([&](Pc& pc, Shell&) {
    if (!typed && fs::exists(PidFile())) {
      typed = true;
      pc.TypeKey("\x1b");
    }
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_TRUE(typed) << "the program did not run";
  EXPECT_GE(run.pc().clock.Elapsed(), 30.0) << "the Escape ended velm";
  EXPECT_EQ(run.shell().WindowCount, 1);
}

// The text screen a run leaves goes to the terminal as the characters it shows, in UTF-8: box
// lines and accents, and the picture of a control code rather than the control itself.
TEST_F(RunEndTest, TheLastTextScreenReachesTheTerminalInUtf8) {
  ShellRun run(drive_.Root(), "");
  run.SetProbe([](Pc& pc, Shell&) {
    if (pc.clock.Elapsed() < 13.0) return;
    pc.SetScreenMode(0);
    pc.vga.PrintText("\xC9\xCD\xBB caf\x82 \x1B[2J", true);
    throw ProgramEnd{0, ""};
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.Terminal(), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 caf\xC3\xA9 \xE2\x86\x90[2J\n");
}

}  // namespace
}  // namespace velm::testing
