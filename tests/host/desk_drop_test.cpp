// Files dropped onto the web page for the desk folder: which names and sizes it takes.
#include "host/desk_drop.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "desktop/desk_entry.h"
#include "shell/shell.h"
#include "support/fixture_drive.h"

namespace velm {
namespace {

// An empty string from DeskFileRefusal means the file is taken. The names cover both letter cases,
// a base of exactly eight characters and the signs _, - and $. The two sizes outside the loop are
// the ends of the allowed range: 0 bytes passes, and so does exactly kMaxDeskFileBytes.
TEST(DeskDrop, ScriptsTextsAndPicturesWithDosNamesAreTaken) {
  for (const char* name : {"ASK.BAS", "ask.bas", "notes.TXT", "A.BMP", "ICON_1.ico", "12345678.BAS",
                           "X-Y.txt", "$MONEY$.BAS"}) {
    EXPECT_EQ(DeskFileRefusal(name, 100), "") << name;
  }
  EXPECT_EQ(DeskFileRefusal("EMPTY.TXT", 0), "");
  EXPECT_EQ(DeskFileRefusal("FULL.BMP", kMaxDeskFileBytes), "");
}

struct RefusalCase {
  std::string name;
  uint64_t size;
  std::string reason;
};

// Each reason is searched for as a part of the message, so the wording around it may change. The
// size limit is inclusive: 1048576 passes, and one byte more is refused with both numbers in the
// text.
TEST(DeskDrop, BadNamesOtherKindsAndBigFilesAreRefusedWithTheReason) {
  const RefusalCase cases[] = {
      {"LONGERNAME.BAS", 10, "not a DOS file name"},
      {"my file.bas", 10, "not a DOS file name"},
      {"A.BASIC", 10, "not a DOS file name"},
      {"TWO.DOTS.TXT", 10, "not a DOS file name"},
      {".BAS", 10, "not a DOS file name"},
      {"", 10, "not a DOS file name"},
      {"WILD*.BAS", 10, "not a DOS file name"},
      {"..\\UP.BAS", 10, "not a DOS file name"},
      {"../up.bas", 10, "not a DOS file name"},
      {"caf\xc3\xa9.txt", 10, "not a DOS file name"},
      {"NOEXT", 10, "only .BAS, .TXT, .BMP and .ICO"},
      {"TOOL.EXE", 10, "only .BAS, .TXT, .BMP and .ICO"},
      {"PIC.PNG", 10, "only .BAS, .TXT, .BMP and .ICO"},
      {"HUGE.BMP", kMaxDeskFileBytes + 1, "too big (1048577 bytes; at most 1048576)"},
  };
  for (const RefusalCase& c : cases) {
    const std::string refusal = DeskFileRefusal(c.name, c.size);
    EXPECT_NE(refusal.find(c.reason), std::string::npos) << c.name << ": " << refusal;
    // rfind with position 0 can match only at the very start, which makes this a prefix check.
    EXPECT_EQ(refusal.rfind(c.name + ":", 0), 0u) << "the message names the file: " << refusal;
  }
}

TEST(DeskDrop, DeviceNamesAreRefusedWithAnyExtension) {
  for (const char* name : {"AUX.TXT", "CON.BAS", "prn.bas", "NUL.ICO", "COM1.BAS", "COM4.TXT",
                           "LPT1.BMP", "lpt3.txt", "CLOCK$.BAS"}) {
    const std::string refusal = DeskFileRefusal(name, 10);
    EXPECT_NE(refusal.find("is the name of a DOS device"), std::string::npos) << name;
  }
  for (const char* name : {"COM5.BAS", "CONS.TXT", "AUXI.BAS", "CLOCK.BAS", "LPT.TXT"}) {
    EXPECT_EQ(DeskFileRefusal(name, 10), "") << name;
  }
}

// The refusal names the characters a name may hold: every one it lists is taken, every other
// one refused, so the message and the rule cannot drift apart.
TEST(DeskDrop, TheRefusalListsExactlyTheCharactersTheRuleTakes) {
  const std::string refusal = DeskFileRefusal("BAD*.TXT", 10);
  const size_t from = refusal.find("digits or ");
  ASSERT_NE(from, std::string::npos) << refusal;
  const std::string listed = refusal.substr(from + 10, refusal.find(", a dot") - from - 10);
  EXPECT_NE(listed.find('_'), std::string::npos) << listed;
  for (int c = 33; c < 127; ++c) {
    if (std::isalnum(c) != 0) continue;
    const std::string name = std::string("A") + static_cast<char>(c) + "B.TXT";
    const bool taken = DeskFileRefusal(name, 10).empty();
    EXPECT_EQ(taken, listed.find(static_cast<char>(c)) != std::string::npos) << name;
  }
}

// The page says when a dropped file lands past the entries the desktop opens: its number must
// be the one the desktop's own listing gives it.
TEST(DeskDrop, EntryNumbersAreThoseOfTheDesktopListing) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  std::vector<std::string> names;
  for (int i = 0; i < 24; ++i) {
    // Out of order, in both cases, with names that share their first eight characters' order.
    const std::string name = "F" + std::to_string((i * 7) % 24 + 10) + (i % 2 ? ".bas" : ".TXT");
    drive.WriteLines("desk/" + name, {"rem Velm_file"});
    names.push_back(name);
  }
  drive.WriteLines("desk/F30.BMP", {""});
  names.push_back("F30.BMP");
  testing::ShellRun run(drive.Root(), "20 quit\n");
  run.Run();
  const Shell& shell = run.shell();
  ASSERT_EQ(shell.deskCount, 25);
  for (int k = 1; k <= shell.deskCount; ++k) {
    const std::string label = ReadDeskEntry(shell.DeskEntries[static_cast<size_t>(k)]).FileName();
    EXPECT_EQ(DeskEntryNumber(drive.Root(), label), k) << label;
  }
  EXPECT_EQ(DeskEntryNumber(drive.Root(), "f10.txt"), DeskEntryNumber(drive.Root(), "F10.TXT"));
  EXPECT_EQ(DeskEntryNumber(drive.Root(), "GONE.BAS"), 0);
  EXPECT_EQ(DeskEntryNumber(drive.Root() / "nowhere", "F10.TXT"), 0);
  EXPECT_EQ(kOpenableDeskEntries, 21);
}

}  // namespace
}  // namespace velm
