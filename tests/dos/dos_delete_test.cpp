// DeleteFiles with DOS wildcards.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/dos/dos.h"
#include "platform/program_end.h"
#include "support/temp_folder.h"

namespace velm {
namespace {

using testing::TempFolder;

// The last name doesn't fit DOS and goes by its alias LONGNA~1.IMG. Patterns are matched against
// that, so *.IMG takes three files, not two.
const char* const kHostFiles[] = {"A.TXT", "AB.TXT", "ABC.TXT", "B.BAS",
                                  "noext", "W1.IMG", "W2.IMG",  "long name here.img"};

// In each row the names left and the number deleted add up to the 8 host files.
struct DeleteCase {
  const char* pattern;
  std::set<std::string> left;  // host names still there afterwards
  int deleted;
};

// The rows pin some less obvious matches: "?" may stand for no character, so a?.txt takes A.TXT as
// well as AB.TXT; "*.*" takes noext too, while "*" alone takes nothing but noext.
TEST(DosDelete, WildcardTable) {
  const std::set<std::string> all(std::begin(kHostFiles), std::end(kHostFiles));
  const DeleteCase cases[] = {
      {"\\TMP\\*.*", {}, 8},
      {"C:\\TMP\\*.TXT", {"B.BAS", "noext", "W1.IMG", "W2.IMG", "long name here.img"}, 3},
      {"\\tmp\\a?.txt", {"ABC.TXT", "B.BAS", "noext", "W1.IMG", "W2.IMG", "long name here.img"}, 2},
      {"\\TMP\\W?.IMG", {"A.TXT", "AB.TXT", "ABC.TXT", "B.BAS", "noext", "long name here.img"}, 2},
      {"\\TMP\\*.IMG", {"A.TXT", "AB.TXT", "ABC.TXT", "B.BAS", "noext"}, 3},
      {"\\TMP\\*",
       {"A.TXT", "AB.TXT", "ABC.TXT", "B.BAS", "W1.IMG", "W2.IMG", "long name here.img"},
       1},  // "*" alone: names without extension
      {"\\TMP\\*.",
       {"A.TXT", "AB.TXT", "ABC.TXT", "B.BAS", "W1.IMG", "W2.IMG", "long name here.img"},
       1},
      {"\\TMP\\B.BAS",
       {"A.TXT", "AB.TXT", "ABC.TXT", "noext", "W1.IMG", "W2.IMG", "long name here.img"},
       1},
      {"\\TMP\\LONGNA~1.IMG",
       {"A.TXT", "AB.TXT", "ABC.TXT", "B.BAS", "noext", "W1.IMG", "W2.IMG"},
       1},
      {"\\TMP\\*.QQQ", all, 0},  // no match deletes nothing
      {"\\TMP\\NOPE.TXT", all, 0},
      {"\\TMP", {}, 8},  // a folder stands for all its files
      {"\\\\TMP\\\\", {}, 8},
  };
  for (const DeleteCase& c : cases) {
    // A new folder for each row, because the row before has deleted files.
    TempFolder root;
    for (const char* name : kHostFiles) root.Write(std::string("tmp/") + name, "x");
    // Its name matches "*.*", so it would go if matching looked at names alone.
    root.Folder("tmp/KEEP.DIR");
    Dos dos;
    dos.MapDrive('C', root.path());
    EXPECT_EQ(dos.DeleteFiles(c.pattern), c.deleted) << c.pattern;
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(root / "tmp")) {
      // Folders are left out here because KEEP.DIR isn't in the expected sets; it is checked on
      // its own below.
      if (!entry.is_directory()) left.insert(entry.path().filename().string());
    }
    EXPECT_EQ(left, c.left) << c.pattern;
    EXPECT_TRUE(root.Has("tmp/KEEP.DIR")) << c.pattern << ": folders are never deleted";
  }
}

// Both folders hold an X.TMP, so a pattern resolved against the wrong one would delete the wrong
// file. A drive letter without a backslash, as in C:..\*.TMP, still starts from the current
// directory.
TEST(DosDelete, RelativeToTheCurrentDirectory) {
  TempFolder root;
  root.Write("tmp/X.TMP", "x");
  root.Write("X.TMP", "root");
  Dos dos;
  dos.MapDrive('C', root.path());
  dos.ChangeDirectory("TMP");
  EXPECT_EQ(dos.DeleteFiles("*.TMP"), 1);
  EXPECT_FALSE(root.Has("tmp/X.TMP"));
  EXPECT_TRUE(root.Has("X.TMP"));
  EXPECT_EQ(dos.DeleteFiles("C:..\\*.TMP"), 1);
  EXPECT_FALSE(root.Has("X.TMP"));
}

// A file that refuses doesn't stop the pass: the call deletes what it can and throws as well. With
// two files refusing, the message reported is the open file's, not "Permission denied".
TEST(DosDelete, OpenAndReadOnlyFilesStayTheOthersGo) {
  TempFolder root;
  root.Write("tmp/OPEN.TXT", "o");
  root.Write("tmp/FREE.TXT", "f");
  testing::MakeReadOnly(root.Write("tmp/RO.TXT", "r"));
  Dos dos;
  dos.MapDrive('C', root.path());
  dos.OpenInput(1, "\\TMP\\OPEN.TXT");
  try {
    dos.DeleteFiles("\\TMP\\*.*");
    FAIL();
  } catch (const DosError& error) {
    EXPECT_STREQ(error.what(), "File already open");
  }
  EXPECT_TRUE(root.Has("tmp/OPEN.TXT"));
  EXPECT_TRUE(root.Has("tmp/RO.TXT"));
  // Gone although the call threw, so callers can't take an error to mean that nothing was deleted.
  EXPECT_FALSE(root.Has("tmp/FREE.TXT"));
  dos.CloseAll();
  EXPECT_THROW(dos.DeleteFiles("\\TMP\\*.*"), DosError);  // the read-only one still refuses
  // Closing it was enough: the second pass removed it even though the read-only file made that
  // call throw too.
  EXPECT_FALSE(root.Has("tmp/OPEN.TXT"));
}

// A missing folder is an error here, whereas a pattern that matches nothing in an existing folder
// returns 0. An empty pattern is refused rather than taken to mean the current directory.
TEST(DosDelete, BadPatterns) {
  TempFolder root;
  root.Write("A.TXT", "a");
  Dos dos;
  dos.MapDrive('C', root.path());
  const std::pair<const char*, const char*> cases[] = {
      {"\\NOPE\\*.*", "Path not found"},
      {"D:\\*.*", "Disk not ready"},
      {"", "Bad file name"},
      {"A|B.*", "Bad file name"},
  };
  for (const auto& [pattern, message] : cases) {
    try {
      dos.DeleteFiles(pattern);
      ADD_FAILURE() << pattern;
    } catch (const DosError& error) {
      EXPECT_STREQ(error.what(), message) << pattern;
    }
  }
  EXPECT_TRUE(root.Has("A.TXT"));
}

}  // namespace
}  // namespace velm
