// A front end's "run" of a desk script: it starts as its icon would, or says why not.
#include "host/desk_launch.h"

#include <gtest/gtest.h>

#include "shell/shell.h"
#include "support/desk_shell_test.h"

namespace velm::testing {
namespace {

// Runs LaunchDeskScript against a shell whose desk folder holds a script with the marker in its
// first line, one without it and a text file. An empty answer means the script was loaded; any
// other text is the reason it was not. The tests compare that answer with the shell's script count
// and current slot.
class DeskLaunchTest : public DeskShellTest {
 protected:
  void SetUp() override {
    drive.WriteLines("desk/RUN.BAS", {"rem Velm_file run", "print 1"});
    drive.WriteLines("desk/PLAIN.BAS", {"rem no marker", "print 1"});
    drive.WriteLines("desk/NOTES.TXT", {"words"});
  }
};

TEST_F(DeskLaunchTest, AScriptOfTheDeskLoadsIntoASlotAndBecomesCurrent) {
  EXPECT_EQ(LaunchDeskScript(shell, "RUN.BAS"), "");
  EXPECT_EQ(shell.ScriptCount, 1);
  ASSERT_GT(shell.CurrentSlot, 0);
  // Lines count from 0, so this is the second line of the file.
  EXPECT_EQ(shell.scripts[static_cast<size_t>(shell.CurrentSlot)].lines[1], "print 1");
}

TEST_F(DeskLaunchTest, WhatCannotStartIsRefusedWithTheReasonAndNothingLoads) {
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"NOTES.TXT", "NOTES.TXT is not a script (.BAS) of the desk"},
      {"..\\system\\boot.BAS", "is not a script (.BAS) of the desk"},
      {"GONE.BAS", "GONE.BAS is not in \\desk"},
      {"PLAIN.BAS", "PLAIN.BAS did not load: its first line has no \"Velm_file\""},
  };
  for (const auto& c : cases) {
    EXPECT_NE(LaunchDeskScript(shell, c.name).find(c.reason), std::string::npos) << c.name;
  }
  EXPECT_EQ(shell.ScriptCount, 0);
  EXPECT_EQ(shell.CurrentSlot, 0);
}

TEST_F(DeskLaunchTest, AnEnlargedWindowOrFiveScriptsKeepTheScriptOut) {
  shell.FullScreenView = 1;
  EXPECT_NE(LaunchDeskScript(shell, "RUN.BAS").find("Tab"), std::string::npos);
  shell.FullScreenView = 0;
  // The same script may be loaded again and again, each time adding to the count, so one file is
  // enough to reach the limit of five.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(LaunchDeskScript(shell, "RUN.BAS"), "") << i;
  EXPECT_NE(LaunchDeskScript(shell, "RUN.BAS").find("five scripts"), std::string::npos);
  EXPECT_EQ(shell.ScriptCount, 5);
}

}  // namespace
}  // namespace velm::testing
