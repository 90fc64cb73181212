// Desk icons pressed on the whole shell run headless: a script icon opens its window, icons do not
// answer while a window is active, the right button views a file and closes windows.
#include <gtest/gtest.h>

#include <string>

#include "support/fixture_drive.h"

namespace velm::testing {
namespace {

constexpr double kInLoop = 13.0;

std::string At(double t, const std::string& command) {
  return std::to_string(t) + " " + command + "\n";
}

// Two window scripts on the desk: "A.BAS" (icon 1, at y 0) and "B.BAS" (icon 2, at y 60).
class PointerDeskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive.WriteStandard();
    drive.WriteLines("desk/A.BAS", {"rem Velm_file a", "newwin 1 300 100 a", "spin", "goto spin"});
    drive.WriteLines("desk/B.BAS", {"rem Velm_file b", "newwin 1 300 100 b", "spin", "goto spin"});
  }
  FixtureDrive drive;
};

TEST_F(PointerDeskTest, ScriptIconOpensItsWindow) {
  ShellRun run(drive.Root(), At(kInLoop, "click left 45 15") + At(kInLoop + 2, "quit"));
  EXPECT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  ASSERT_EQ(shell.deskCount, 2);
  EXPECT_EQ(shell.WindowCount, 1);
  EXPECT_EQ(shell.ActiveWindow, 1);
  EXPECT_EQ(shell.windows[1].title, "a");
  EXPECT_EQ(shell.ScriptCount, 1);
}

// The press opens the file the label names: a host name with a blank inside shows under its
// alias, which opens that file, not the one of its first word ("BACK.BAS", a file of its own,
// is icon 1).
TEST_F(PointerDeskTest, AnIconWhoseNameHoldsABlankOpensThatFile) {
  drive.Remove("desk/A.BAS");
  drive.Remove("desk/B.BAS");
  drive.WriteLines("desk/BACK 1.BAS",
                   {"rem Velm_file back 1", "newwin 1 300 100 one", "spin", "goto spin"});
  drive.WriteLines("desk/BACK.BAS",
                   {"rem Velm_file back", "newwin 1 300 100 back", "spin", "goto spin"});
  ShellRun run(drive.Root(), At(kInLoop, "click left 45 75") + At(kInLoop + 2, "quit"));
  EXPECT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  ASSERT_EQ(shell.deskCount, 2);
  ASSERT_EQ(shell.DeskEntries[2].substr(0, 12), "BACK1~1  BAS");
  EXPECT_EQ(shell.WindowCount, 1);
  EXPECT_EQ(shell.windows[1].title, "one");
}

// A host file "C D.BAS" gets an alias like every name that does not fit: its icon reads CD~1 and
// opens it, never "C.BAS" (icon 1 here) or nothing.
TEST_F(PointerDeskTest, AHostNameWithABlankShowsItsAliasAndItsIconOpensIt) {
  drive.Remove("desk/A.BAS");
  drive.Remove("desk/B.BAS");
  drive.WriteLines("desk/C D.BAS",
                   {"rem Velm_file c d", "newwin 1 300 100 cd", "spin", "goto spin"});
  drive.WriteLines("desk/C.BAS", {"rem Velm_file c", "newwin 1 300 100 c", "spin", "goto spin"});
  ShellRun run(drive.Root(), At(kInLoop, "click left 45 75") + At(kInLoop + 2, "quit"));
  EXPECT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  ASSERT_EQ(shell.deskCount, 2);
  EXPECT_EQ(shell.DeskEntries[1].substr(0, 12), "C        BAS");
  EXPECT_EQ(shell.DeskEntries[2].substr(0, 12), "CD~1     BAS");
  EXPECT_EQ(shell.WindowCount, 1);
  EXPECT_EQ(shell.windows[1].title, "cd");
}

TEST_F(PointerDeskTest, IconsAnswerOnlyOnceTheDesktopHasTheFocus) {
  // The first press on icon 2 only deactivates window "a"; the second opens "b", cascaded.
  ShellRun run(drive.Root(), At(kInLoop, "click left 45 15") + At(kInLoop + 2, "click left 45 75") +
                                 At(kInLoop + 4, "click left 45 75") + At(kInLoop + 6, "quit"));
  int16_t windowsBetween = -1;
  int16_t activeBetween = -1;
  int16_t scriptsBetween = -1;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    if (windowsBetween < 0 && pc.clock.Elapsed() > kInLoop + 3.5) {
      windowsBetween = shell.WindowCount;
      activeBetween = shell.ActiveWindow;
      scriptsBetween = shell.ScriptCount;
    }
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(windowsBetween, 1);
  EXPECT_EQ(activeBetween, 0);
  EXPECT_EQ(scriptsBetween, 1);
  const Shell& shell = run.shell();
  ASSERT_EQ(shell.WindowCount, 2);
  EXPECT_EQ(shell.ActiveWindow, 2);
  EXPECT_EQ(shell.windows[2].title, "b");
  EXPECT_EQ(shell.windows[2].x, 319) << "cascaded by 50, then held at the right edge";
  EXPECT_EQ(shell.windows[2].y, 150);
  EXPECT_EQ(shell.ScriptCount, 2);
}

TEST_F(PointerDeskTest, RightPressClosesTheLowerWindowAndItsScriptOnly) {
  // "a" at (300, 100) under "b" at (319, 150); a's title bar shows left of b.
  ShellRun run(drive.Root(), At(kInLoop, "click left 45 15") +
                                 At(kInLoop + 2, "click left 500 450") +
                                 At(kInLoop + 3, "click left 45 75") +
                                 At(kInLoop + 5, "click right 310 110") + At(kInLoop + 7, "quit"));
  EXPECT_EQ(run.Run(), 0);
  const Shell& shell = run.shell();
  ASSERT_EQ(shell.WindowCount, 1);
  EXPECT_EQ(shell.windows[1].title, "b");
  EXPECT_EQ(shell.ActiveWindow, 1);
  EXPECT_EQ(shell.ScriptCount, 1);
  const int16_t slot = shell.windows[1].scriptSlot;
  EXPECT_EQ(shell.CurrentSlot, slot);
  ASSERT_GT(slot, 0);
  EXPECT_EQ(shell.scripts[static_cast<size_t>(slot)].lines[0], "rem Velm_file b");
  EXPECT_GT(shell.scripts[static_cast<size_t>(slot)].lineCount, 0);
  for (int s = 1; s < kScriptSlots; ++s) {
    if (shell.scripts[static_cast<size_t>(s)].lines[0] == "rem Velm_file a") {
      EXPECT_EQ(shell.scripts[static_cast<size_t>(s)].lineCount, 0) << "a's slot is free";
    }
  }
}

TEST_F(PointerDeskTest, RightPressOnAnIconViewsItAndEscapeGivesTheDesktopBack) {
  ShellRun run(drive.Root(), At(kInLoop, "click right 45 75") + At(kInLoop + 1, "key Escape") +
                                 At(kInLoop + 3, "quit"));
  std::string pathRow;
  std::string lineRow;
  run.SetProbe([&](Pc& pc, Shell&) {
    if (pc.vga.TextRow(3).find("file :") != std::string::npos) {
      pathRow = pc.vga.TextRow(3);
      lineRow = pc.vga.TextRow(6);
    }
  });
  EXPECT_EQ(run.Run(), 0) << "Escape ended the viewer, not the shell";
  EXPECT_NE(pathRow.find("B.BAS"), std::string::npos) << pathRow;
  EXPECT_NE(lineRow.find("newwin 1 300 100 b"), std::string::npos) << lineRow;
  EXPECT_EQ(run.shell().ScriptCount, 0);
  EXPECT_EQ(run.shell().WindowCount, 0);
}

}  // namespace
}  // namespace velm::testing
