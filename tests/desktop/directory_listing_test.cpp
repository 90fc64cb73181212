// The desk listing through DIR: file lines kept and sorted by name, folders and messages left out,
// the listing file gone afterwards; the reading of foreign layouts; the sort on its own.
#include "desktop/directory_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "desk_fixture.h"
#include "support/case_name.h"
#include "support/test_data.h"

namespace velm::testing {
namespace {

// Lists real files in a folder mapped as drive C, or reads a listing file written by the test. The
// table is a member, so it keeps its contents between two listings within one test.
class DirectoryListingTest : public DeskFixture {
 protected:
  // velm makes its \tmp before the shell starts.
  DirectoryListingTest() { std::filesystem::create_directories(Folder() / "tmp"); }
  int16_t List(const std::string& mask = "*.*", const std::string& folder = "C:\\DESK") {
    // A start value no listing can give, so a call that fails to set the count shows up.
    int16_t count = -1;
    ListDirectory(shell_, folder, entries_, mask, count, &files_);
    return count;
  }
  // What the listing left in a folder of the drive.
  std::vector<std::string> FilesIn(const std::string& relative) const {
    // Only regular files directly in the folder are collected, so its subfolders do not count.
    // They are sorted because the host gives them in no fixed order.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder() / relative)) {
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Reads a listing file straight away, without DIR, so a test can choose its layout line by line.
  int16_t Read(const std::string& path) {
    int16_t count = -1;
    ReadListingFile(shell_, path, entries_, count);
    return count;
  }
  // The first 12 columns are the name in eight, a blank and the extension in three. A shorter line
  // comes back whole.
  std::vector<std::string> Names(int16_t count) const {
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k)
      names.push_back(entries_[static_cast<size_t>(k)].substr(0, 12));
    return names;
  }
  // Entries count from 1; index 0 stays empty.
  ListingEntries entries_{};
  // The number of files found, which may be larger than the number of entries kept.
  int files_ = -1;
};

TEST_F(DirectoryListingTest, FilesAreListedSortedByNameWithoutFolders) {
  // Mixed case on purpose: the names are expected in capitals, as DIR prints them.
  for (const char* name : {"zeta.txt", "alpha.bas", "ABC.TXT", "AB.TXT", "noext", "AB.EXE"}) {
    WriteFile(std::string("desk/") + name, "12345");
  }
  std::filesystem::create_directories(Folder() / "desk" / "sub");
  const int16_t count = List();
  ASSERT_EQ(count, 6);
  const std::vector<std::string> names = Names(count);
  // "AB" twice (equal keys, either order), then the longer name that begins with it.
  EXPECT_TRUE((names[0] == "AB       TXT" && names[1] == "AB       EXE") ||
              (names[0] == "AB       EXE" && names[1] == "AB       TXT"));
  EXPECT_EQ(names[2], "ABC      TXT");
  EXPECT_EQ(names[3], "ALPHA    BAS");
  EXPECT_EQ(names[4], "NOEXT       ");
  EXPECT_EQ(names[5], "ZETA     TXT");
  for (int k = 1; k <= count; ++k) {
    EXPECT_EQ(entries_[static_cast<size_t>(k)].size(), 43u);
    EXPECT_EQ(entries_[static_cast<size_t>(k)].find("<DIR>"), std::string::npos);
  }
  // The size stands right-aligned in columns 13 to 26: five bytes give 13 blanks and a "5".
  EXPECT_EQ(entries_[1].substr(12, 14), std::string(13, ' ') + "5") << "size field";
  EXPECT_TRUE(entries_[0].empty());
  EXPECT_TRUE(entries_[7].empty());
  // The folder "sub" is missing from this number as well as from the entries.
  EXPECT_EQ(files_, 6);
  EXPECT_TRUE(FilesIn("tmp").empty()) << "the listing file is gone";
  EXPECT_TRUE(FilesIn("").empty()) << "nothing is written in the top folder";
  // Number 1 is free only if the listing's own file was closed again.
  EXPECT_EQ(pc_.dos.FreeFileNumber(), 1) << "the listing file is closed";
}

TEST_F(DirectoryListingTest, TheListingFileGoesToTmpBelowTheCurrentDirectory) {
  WriteFile("desk/one.txt", "1");
  std::filesystem::create_directories(Folder() / "work" / "tmp");
  // The desk is given by its full path, so it is still found from here, while the place of the
  // listing file follows the current directory.
  pc_.dos.ChangeDirectory("C:\\WORK");
  EXPECT_EQ(List(), 1);
  EXPECT_TRUE(FilesIn("work").empty());
  EXPECT_TRUE(FilesIn("work/tmp").empty());
  EXPECT_TRUE(FilesIn("tmp").empty());
}

// A file of the user's named like the listing, in any case, in the top folder or in the desk
// itself, is neither overwritten nor deleted; the one in the desk is listed like any other.
TEST_F(DirectoryListingTest, AUsersDirlistFileStaysAsItWas) {
  for (const char* name : {"DIRLIST.TXT", "dirlist.txt", "DirList.Txt"}) {
    SCOPED_TRACE(name);
    // Starting from an empty folder keeps the spelling of the last pass from lying beside the new
    // one on a host that tells case apart.
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder() / "tmp");
    WriteFile(std::string(name), "mine\r\n");
    WriteFile(std::string("desk/") + name, "also mine\r\n");
    WriteFile("desk/one.txt", "1");
    pc_.dos.MapDrive('C', Folder());  // the folder was made anew
    ASSERT_EQ(List(), 2);
    EXPECT_EQ(Names(2), (std::vector<std::string>{"DIRLIST  TXT", "ONE      TXT"}));
    // The host's own spelling is compared, so renaming the file to capitals would be noticed too.
    EXPECT_EQ(FilesIn(""), std::vector<std::string>{name});
    std::ifstream top(Folder() / name, std::ios::binary);
    // Read in binary mode, so the line end must have survived byte for byte.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(top), {}), "mine\r\n");
    std::ifstream desk(Folder() / "desk" / name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(desk), {}), "also mine\r\n");
    EXPECT_TRUE(FilesIn("tmp").empty());
  }
}

TEST_F(DirectoryListingTest, NothingMatchingGivesNoEntriesAndNoError) {
  WriteFile("desk/one.txt", "1");
  struct Case {
    const char* folder;
    const char* mask;
  };
  // No such extension, no such name and no such folder: DIR answers each with a message, which
  // must end as zero entries.
  for (const Case c :
       {Case{"C:\\DESK", "*.QQQ"}, Case{"C:\\DESK", "NONE.*"}, Case{"C:\\MISSING", "*.*"}}) {
    // Emptied before each case, so that the check of entry 1 speaks for this call alone.
    entries_ = {};
    EXPECT_EQ(List(c.mask, c.folder), 0) << c.folder << "\\" << c.mask;
    EXPECT_TRUE(entries_[1].empty()) << "\"File not found\" is no entry";
    EXPECT_EQ(files_, 0);
    EXPECT_TRUE(FilesIn("tmp").empty());
  }
  std::filesystem::create_directories(Folder() / "empty");
  // An empty folder still has its two folder lines, which are dropped like any other folder.
  EXPECT_EQ(List("*.*", "C:\\EMPTY"), 0) << "only . and ..";
}

TEST_F(DirectoryListingTest, AnOlderListingLeavesNothingBehindInTheCount) {
  for (int i = 0; i < 5; ++i) WriteFile("desk/f" + std::to_string(i) + ".txt", "x");
  EXPECT_EQ(List(), 5);
  // The table is not emptied between these calls: the 5 of the first must not show through when
  // nothing matches.
  EXPECT_EQ(List("*.QQQ"), 0);
  EXPECT_EQ(List("F1.*"), 1);
  // The new entry is written from index 1 again, over F0 of the first listing.
  EXPECT_EQ(entries_[1].substr(0, 12), "F1       TXT");
}

TEST_F(DirectoryListingTest, MoreThan255FilesStopAtIndex255) {
  // Created from the highest number down, so the order of creation is the opposite of the order
  // expected.
  for (int i = 300; i >= 1; --i) {
    char name[32];
    // Three digits with leading zeros make the order by character the same as the order by number.
    std::snprintf(name, sizeof name, "desk/F%03d.DAT", i);
    WriteFile(name, "");
  }
  const int16_t count = List();
  ASSERT_EQ(count, 255);
  // DIR lists by name, so the first 255 names are kept.
  EXPECT_EQ(entries_[1].substr(0, 4), "F001");
  EXPECT_EQ(entries_[255].substr(0, 4), "F255");
  // Each entry is compared with the one before it, which proves the order of the whole table.
  for (int k = 2; k <= 255; ++k) {
    EXPECT_LE(entries_[static_cast<size_t>(k - 1)].substr(0, 8),
              entries_[static_cast<size_t>(k)].substr(0, 8));
  }
  EXPECT_EQ(files_, 300) << "the files past the table are counted";
  EXPECT_TRUE(FilesIn("tmp").empty());
}

// One listing file and what should be read from it. The lines carry no line ends; the test adds
// them.
struct ReadCase {
  const char* what;
  std::vector<std::string> lines;
  std::vector<std::string> names;  // expected columns 1 to 12, in file order
};

class ListingFileTest : public DirectoryListingTest,
                        public ::testing::WithParamInterface<ReadCase> {};

// The five lines the reading passes over before it looks for entries.
const std::vector<std::string> kHeader = {"", " Volume in drive C is VELM",
                                          " Volume Serial Number is 5645-4C43",
                                          " Directory of C:\\DESK", ""};

// The lines are taken by value, so the insertion changes only this function's copy.
std::vector<std::string> WithHeader(std::vector<std::string> lines) {
  lines.insert(lines.begin(), kHeader.begin(), kHeader.end());
  return lines;
}

// The eight leading blanks are what marks the end of the entries.
const std::string kSummary = "        2 file(s)            100 bytes";

TEST_P(ListingFileTest, ReadsTheFileLinesUpToTheSummary) {
  const ReadCase& c = GetParam();
  std::string content;
  for (const std::string& line : c.lines) content += line + "\r\n";
  // The top folder is drive C, so this is the file read below as C:\LIST.TXT.
  WriteFile("LIST.TXT", content);
  const int16_t count = Read("C:\\LIST.TXT");
  EXPECT_EQ(Names(count), c.names) << c.what;
  // No other file is open here, so the reading must have used number 1 and closed it.
  EXPECT_FALSE(pc_.dos.IsOpen(1)) << c.what;
  EXPECT_TRUE(Exists("LIST.TXT")) << "reading does not delete";
}

// Entries count only once the summary line is reached: the single good line without a summary
// gives nothing, and so does a message. Lines after the summary are not read, so "bytes free"
// never becomes an entry. ZED stays before ALPHA because reading does not sort.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingFileTest,
    ::testing::Values(
        ReadCase{"entries and folders",
                 WithHeader({".              <DIR>       12-22-26  6:00p",
                             "..             <DIR>       12-22-26  6:00p",
                             "SUB            <DIR>       12-22-26  6:00p",
                             "ZED      TXT            50 12-22-26  6:00p",
                             "ALPHA    BAS            50 12-22-26  6:00p", kSummary,
                             "                  999 bytes free"}),
                 {"ZED      TXT", "ALPHA    BAS"}},
        ReadCase{"message instead of entries", WithHeader({"File not found"}), {}},
        ReadCase{"entries without a summary", WithHeader({"A        TXT            50"}), {}},
        ReadCase{"header only", kHeader, {}},
        ReadCase{"a short header", {"", " Volume in drive C is VELM"}, {}},
        ReadCase{"no lines at all", {}, {}},
        ReadCase{"summary at once", WithHeader({kSummary}), {}},
        ReadCase{
            "lines are cut to 43 characters",
            WithHeader({"LONG     TXT            50 12-22-26  6:00p and more text", "S", kSummary}),
            {"LONG     TXT", "S"}}),
    [](const auto& testCase) { return ::velm::testing::CaseName(testCase.param.what); });

TEST_F(DirectoryListingTest, LinesAreCutTo43CharactersAndShortOnesKeptWhole) {
  const std::string line = "LONG     TXT            50 12-22-26  6:00p and more";
  // Five empty lines do as a header: they are counted, not examined.
  WriteFile("LIST.TXT", "\r\n\r\n\r\n\r\n\r\n" + line + "\r\nS\r\n" + kSummary + "\r\n");
  ASSERT_EQ(Read("C:\\LIST.TXT"), 2);
  EXPECT_EQ(entries_[1], line.substr(0, 43));
  // A short line is not filled up with blanks to 43.
  EXPECT_EQ(entries_[2], "S");
}

TEST_F(DirectoryListingTest, TheListingFileUsesTheLowestFreeNumber) {
  WriteFile("desk/one.txt", "1");
  WriteFile("open.txt", "x\r\n");
  // With 1 and 255 taken, the lowest free number is 2. The listing must close that one and leave
  // the other two open.
  pc_.dos.OpenInput(1, "C:\\OPEN.TXT");
  pc_.dos.OpenBinary(255, "C:\\OPEN.TXT");
  EXPECT_EQ(List(), 1);
  EXPECT_TRUE(pc_.dos.IsOpen(1));
  EXPECT_TRUE(pc_.dos.IsOpen(255));
  EXPECT_FALSE(pc_.dos.IsOpen(2));
}

// The DOSBox layout: one header line, so the five header items run into the entries (and stop
// at the first comma of a size); its summary starts with the count, never with eight blanks. The
// reading reaches the end of the file without a summary line and keeps nothing.
TEST_F(DirectoryListingTest, TheDosBoxLayoutGivesNoEntries) {
  // The sample listings are not needed for the other tests, so without them only this one is
  // skipped.
  VELM_SKIP_WITHOUT_TEST_DATA();
  pc_.dos.MapDrive('D', TestDataDir());
  for (const char* file :
       {"DIRLIST.TXT", "SUBDIR.TXT", "NOMATCH.TXT", "NOMATCH2.TXT", "DIRW.TXT"}) {
    entries_ = {};
    EXPECT_EQ(Read(std::string("D:\\DOSDIR\\") + file), 0) << file;
    EXPECT_TRUE(entries_[1].empty()) << file;
    EXPECT_FALSE(pc_.dos.IsOpen(1)) << file;
  }
}

// --- the sort ----------------------------------------------------------------------------

std::vector<std::string> SortedCopy(const std::vector<std::string>& lines) {
  ListingEntries entries{};
  for (size_t i = 0; i < lines.size(); ++i) entries[i + 1] = lines[i];
  SortListingEntries(entries, static_cast<int16_t>(lines.size()));
  EXPECT_TRUE(entries[0].empty());
  return std::vector<std::string>(entries.begin() + 1,
                                  entries.begin() + 1 + static_cast<long>(lines.size()));
}

void ExpectSortedPermutation(const std::vector<std::string>& input) {
  const std::vector<std::string> sorted = SortedCopy(input);
  // Only the eight characters of the name field are compared, since equal names may come in either
  // order.
  for (size_t k = 1; k < sorted.size(); ++k) {
    ASSERT_LE(sorted[k - 1].substr(0, 8), sorted[k].substr(0, 8)) << "at " << k;
  }
  // The order alone would also hold if an entry were lost or doubled. Multisets count equal lines,
  // so this catches both.
  std::multiset<std::string> before(input.begin(), input.end());
  std::multiset<std::string> after(sorted.begin(), sorted.end());
  EXPECT_EQ(before, after);
}

TEST(ListingSortTest, SortsByTheEightCharacterNameFieldByCharacterCode) {
  // Codes decide: digits come before capitals, then "_", then small letters. E9 comes last only
  // when characters are compared as unsigned values. "AB" precedes "ABC" because the blank is
  // below "C".
  const std::vector<std::string> sorted =
      SortedCopy({"zed      TXT", "ZED      TXT", "\xE9T\xE9     TXT", "AB       BAS",
                  "ABC      BAS", "A        BAS", "_X       BAS", "1        BAS"});
  const std::vector<std::string> expected = {"1        BAS", "A        BAS",     "AB       BAS",
                                             "ABC      BAS", "ZED      TXT",     "_X       BAS",
                                             "zed      TXT", "\xE9T\xE9     TXT"};
  EXPECT_EQ(sorted, expected);
}

TEST(ListingSortTest, OnlyTheNameFieldIsTheKey) {
  // Extensions and sizes beyond column 8 do not order entries: equal keys may come either way.
  const std::vector<std::string> sorted = SortedCopy({"B        Z", "A        Z", "A        A"});
  EXPECT_EQ(sorted[2], "B        Z");
  EXPECT_EQ(sorted[0].substr(0, 8), "A       ");
  EXPECT_EQ(sorted[1].substr(0, 8), "A       ");
}

TEST(ListingSortTest, OrdersOfEverySizeUpTo255) {
  // A fixed seed, so that a failure can be repeated.
  std::mt19937 random(1234);
  // Nothing to exchange at 0 and 1, a full table at 255, and sizes around them.
  for (int size : {0, 1, 2, 3, 7, 16, 100, 254, 255}) {
    std::vector<std::string> ascending;
    for (int i = 0; i < size; ++i) {
      char name[32];
      // Leading zeros keep the order of the characters equal to the order of the numbers, so this
      // list is sorted as built.
      std::snprintf(name, sizeof name, "N%04d    TXT", i);
      ascending.push_back(name);
    }
    std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
    std::vector<std::string> shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::vector<std::string> few;
    // Only three different keys, so the larger sizes are full of equal ones.
    for (int i = 0; i < size; ++i) few.push_back(std::string(1, "ABC"[random() % 3]) + "  x");
    std::vector<std::string> same(static_cast<size_t>(size), "SAME     TXT");
    for (const auto& input : {ascending, descending, shuffled, few, same}) {
      ExpectSortedPermutation(input);
      // A failed ASSERT leaves only the helper it stands in, so the loops have to be ended here.
      if (::testing::Test::HasFailure()) return;
    }
    // These names all differ, so there is exactly one right order and whole lines can be compared.
    EXPECT_EQ(SortedCopy(shuffled), ascending);
  }
}

TEST(ListingSortTest, ACountOutsideTheTableLeavesItAlone) {
  ListingEntries entries{};
  entries[1] = "B";
  entries[2] = "A";
  // The entries stand in the wrong order on purpose: sorting even the first two would exchange
  // them.
  SortListingEntries(entries, -3);
  SortListingEntries(entries, 300);
  EXPECT_EQ(entries[1], "B");
}

}  // namespace
}  // namespace velm::testing
