// Files dropped onto the web page for the desk folder: which names and sizes it takes.
#include <gtest/gtest.h>

#include <string>

#include "host/desk_drop.h"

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

}  // namespace
}  // namespace velm
