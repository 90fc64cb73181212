// velm writes only into its own \tmp: a file of the user's named like its listing stays, and the
// shipped drive starts, opens a window and ends on a drive that velm may only read.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "support/child_process.h"
#include "support/fixture_drive.h"
#include "support/read_text.h"

namespace velm::testing {
namespace {

namespace fs = std::filesystem;

// Every file below `root` with its size and a hash of its content (short, for the failure
// message).
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      const std::string content = ReadText(entry.path());
      files[fs::relative(entry.path(), root).string()] =
          std::to_string(content.size()) + " bytes, hash " +
          std::to_string(std::hash<std::string>{}(content));
    }
  }
  return files;
}

TEST(UserFiles, ADirlistFileOfTheUsersInTheTopFolderStaysInAnyCase) {
  for (const char* name : {"DIRLIST.TXT", "dirlist.txt", "Dirlist.TXT"}) {
    SCOPED_TRACE(name);
    FixtureDrive drive;
    drive.CopyShippedRoot();
    drive.Write(name, "my own notes\r\n");
    const std::map<std::string, std::string> before = Tree(drive.Root());
    ShellRun run(drive.Root(), "14 key Escape\n");
    ASSERT_EQ(run.Run(), 0) << run.HostErrors();
    EXPECT_EQ(run.shell().deskCount, 7);
    EXPECT_EQ(Tree(drive.Root()), before);
  }
}

// Whoever runs the test, velm runs as a user that may not write the drive: as root through
// setpriv, since root may write anywhere.
TEST(UserFiles, TheShippedDriveRunsWhenOnlyTmpIsWritable) {
  const bool root = ::geteuid() == 0;
  if (root && !OnPath("setpriv")) GTEST_SKIP() << "setpriv (util-linux) is not installed";
  FixtureDrive drive;
  drive.CopyShippedRoot();
  FixtureDrive work;  // the program, the replay and what the run writes
  fs::copy_file(VELM_BINARY, work.Root() / "velm");
  // hello.BAS opens a window (its images go to \tmp), the viewer saves the screen there too.
  work.Write("run.replay",
             "15 click left 45 195\n"
             "+1 state out/window.json\n"
             "+4 click right 45 375\n"
             "+1 key Escape\n"
             "+1 key Escape\n");
  fs::create_directories(work.Root() / "out");
  const fs::perms all = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all;
  fs::permissions(work.Root() / "out", all);
  fs::permissions(drive.Root() / "tmp", all);
  const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  for (const auto& entry : fs::recursive_directory_iterator(drive.Root())) {
    if (entry.path() != drive.Root() / "tmp") {
      fs::permissions(entry.path(), write, fs::perm_options::remove);
    }
  }
  fs::permissions(drive.Root(), write, fs::perm_options::remove);
  const std::map<std::string, std::string> before = Tree(drive.Root());

  const std::string as = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string command = "cd " + work.Root().string() + " && " + as + "./velm --root " +
                              drive.Root().string() + " --replay run.replay >out/log 2>&1";
  const int raw = std::system(command.c_str());
  fs::permissions(drive.Root(), write, fs::perm_options::add);  // so that it can be removed
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0) << ReadText(work.Root() / "out" / "log");
  EXPECT_EQ(ReadText(work.Root() / "out" / "log"), "");
  const std::string state = ReadText(work.Root() / "out" / "window.json");
  EXPECT_NE(state.find("\"WindowCount\":1"), std::string::npos) << "hello.BAS opened its window";
  EXPECT_EQ(Tree(drive.Root()), before) << "nothing written, nothing deleted; \\tmp emptied";
}

}  // namespace
}  // namespace velm::testing
