// A listing line's name and extension columns, as the icon, its label, the press and the viewer
// read them.
#include "desktop/desk_entry.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "shell/shell.h"
#include "support/case_name.h"
#include "support/temp_folder.h"

namespace velm {
namespace {

struct EntryCase {
  const char* line;
  const char* name;
  const char* extension;
  bool program;
};

class DeskEntryTest : public ::testing::TestWithParam<EntryCase> {};

// FileName() puts the dot in even when the extension is empty: "NOEXT" gives "NOEXT." and an empty
// line gives ".".
TEST_P(DeskEntryTest, NameAndExtensionAreTheirColumnsWithoutOuterBlanks) {
  const EntryCase& c = GetParam();
  const DeskEntry entry = ReadDeskEntry(c.line);
  EXPECT_EQ(entry.name, c.name);
  EXPECT_EQ(entry.extension, c.extension);
  EXPECT_EQ(entry.FileName(), std::string(c.name) + "." + c.extension);
  EXPECT_EQ(entry.IsProgram(), c.program);
}

// The extension starts at offset 9, whatever the name's length: "BACK 1" plus three blanks puts
// BAS there, and the blank inside the name stays. Text after the extension, such as a size, is not
// part of it. The lower-case "exe" row expects false, so the program check is case-sensitive. An
// empty line must give empty fields.
INSTANTIATE_TEST_SUITE_P(
    Lines, DeskEntryTest,
    ::testing::Values(EntryCase{"README   TXT       847 01-02-27  12:00a", "README", "TXT", false},
                      EntryCase{"BACK 1   BAS", "BACK 1", "BAS", false},
                      EntryCase{"WRITE    COM        12", "WRITE", "COM", true},
                      EntryCase{"TOOL     EXE", "TOOL", "EXE", true},
                      EntryCase{"tool     exe", "tool", "exe", false},
                      EntryCase{"NOEXT", "NOEXT", "", false},
                      EntryCase{"A        B", "A", "B", false}, EntryCase{"", "", "", false}),
    [](const auto& testCase) { return ::velm::testing::CaseName(testCase.param.line); });

// The expected string is C:\\desk\README.TXT once unescaped, with two backslashes after the drive
// while the current directory is the root.
TEST(DeskEntryPathTest, IsTheDeskFolderOfTheCurrentDirectory) {
  Pc pc;
  const testing::TempFolder drive;
  pc.dos.MapDrive('C', drive.path());
  Shell shell(pc);
  EXPECT_EQ(DeskEntryPath(shell, "README   TXT         847"), "C:\\\\desk\\README.TXT");
  EXPECT_EQ(DeskEntryPath(shell, "BACK 1   BAS"), "C:\\\\desk\\BACK 1.BAS");
}

}  // namespace
}  // namespace velm
