// DIR: the MS-DOS header and summary, entry lines column by column, and the same entries as the
// real DOSBox captures.
#include "platform/command/dir_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "command/command_fixture.h"
#include "platform/dos/dos.h"
#include "support/test_data.h"

namespace velm {
namespace {

using testing::CommandFixture;
using testing::SetLocalTime;
using testing::TestDataDir;

// Columns counted from 1, both ends included.
std::string Columns(const std::string& line, size_t first, size_t last) {
  // A line that ends before the first column gives "", where substr would throw if the start lay
  // past the end. A last column beyond the end is cut off there: Columns("ALPHA    BAS", 10, 12)
  // takes three characters from index 9, "BAS".
  if (line.size() < first) return "";
  return line.substr(first - 1, last - first + 1);
}

// Strips blanks only, not tabs or line ends. Text made of blanks alone has no first character to
// start from, so it returns "" before substr is given npos.
std::string Trim(const std::string& text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

TEST(DirFormat, NumbersDatesAndTimes) {
  EXPECT_EQ(WithThousands(0), "0");
  EXPECT_EQ(WithThousands(999), "999");
  EXPECT_EQ(WithThousands(1000), "1,000");
  EXPECT_EQ(WithThousands(1234567), "1,234,567");
  EXPECT_EQ(WithThousands(10432512), "10,432,512");
  std::tm t{};
  t.tm_year = 2001 - 1900;
  // tm_mon counts from 0 and tm_year from 1900, so 11 is December and the expected text shows
  // month 12.
  t.tm_mon = 11;
  t.tm_mday = 31;
  // Hours 0 and 12 both read as 12 and only the letter tells them apart. A one-digit hour gets a
  // leading blank, so the text stays six characters wide.
  const std::pair<int, const char*> times[] = {{0, "12:07a"},  {1, " 1:07a"},  {11, "11:07a"},
                                               {12, "12:07p"}, {13, " 1:07p"}, {23, "11:07p"}};
  for (const auto& [hour, text] : times) {
    t.tm_hour = hour;
    t.tm_min = 7;
    EXPECT_EQ(DirTime(t), text) << hour;
  }
  EXPECT_EQ(DirDate(t), "12-31-01");
  t.tm_year = 1994 - 1900;
  t.tm_mon = 4;
  t.tm_mday = 6;
  EXPECT_EQ(DirDate(t), "05-06-94");
}

// The eight blanks are a contract with readers of the listing: they take the first line that
// starts this way as the end of the entries.
TEST(DirFormat, SummaryLinesAlwaysStartWithEightBlanks) {
  EXPECT_EQ(DirCountLine(5, 64087), "        5 file(s)         64,087 bytes");
  EXPECT_EQ(DirCountLine(12, 1234), "        12 file(s)         1,234 bytes");
  // Here the count and the number no longer fit before column 32, so one blank separates them and
  // the number runs on to column 35.
  EXPECT_EQ(DirCountLine(255, 123456789012), "        255 file(s) 123,456,789,012 bytes");
  EXPECT_EQ(DirFreeLine(10432512), "                      10,432,512 bytes free");
  for (const uint64_t count : {0ULL, 7ULL, 12ULL, 100ULL, 65535ULL, 99999999999ULL}) {
    EXPECT_EQ(DirCountLine(count, 5).substr(0, 8), "        ") << count;
    // The count is left-aligned from column 9, so a longer count grows to the right and never into
    // the eight blanks.
    EXPECT_NE(DirCountLine(count, 5)[8], ' ') << count;
  }
  // The largest 64-bit value takes 20 digits and 6 commas. Ending those 26 characters in column 32
  // would leave only six blanks, so the minimum of eight has to win over the alignment.
  EXPECT_EQ(DirFreeLine(18446744073709551615ULL).substr(0, 8), "        ");
  EXPECT_EQ(DirCountLine(5, 64087).find("bytes"), 33u);  // the number ends in column 32
  EXPECT_EQ(DirFreeLine(1).find(" bytes free"), 32u);
}

class DirListing : public ::testing::Test, public CommandFixture {
 protected:
  // Every listing in these tests depends on this tree. Folder times are set last, and desk after
  // the two folders inside it, because creating an entry changes the modification time of the
  // folder that holds it.
  DirListing() {
    root.Folder("desk/GAMES");
    root.Folder("desk/apps");
    const char* names[] = {"ALPHA.BAS",   "BETA.BAS", "CHARLIE.TXT", "DELTA.EXE", "ECHO.COM",
                           "FOXTROT.ICO", "GOLF.BMP", "HOTEL.DAT",   "INDIA.BAS", "JULIET.BAS"};
    // The ten sizes are powers of three, from 1 for ALPHA.BAS to 19,683 for JULIET.BAS. Any
    // selection of them has its own sum, so a wrong byte total shows that the wrong files were
    // added.
    int size = 1;
    for (const char* name : names) {
      root.Write(std::string("desk/") + name, std::string(static_cast<size_t>(size), 'x'));
      SetLocalTime(root / "desk" / name, 1999, 1, 2, 0, 7);
      size *= 3;
    }
    root.Write("desk/NOEXT", std::string(1234567, 'n'));
    SetLocalTime(root / "desk/NOEXT", 2001, 12, 31, 23, 59);
    // The name is too long for eight plus three characters, so the listing has to show it as
    // LONGFI~1 TEX.
    root.Write("desk/longfilename.text", "long");
    SetLocalTime(root / "desk/longfilename.text", 1997, 2, 28, 13, 0);
    root.Write("desk/lower.txt", "lower");
    SetLocalTime(root / "desk/lower.txt", 1996, 7, 4, 12, 15);
    SetLocalTime(root / "desk/GAMES", 1994, 5, 6, 10, 21);
    SetLocalTime(root / "desk/apps", 1994, 5, 6, 10, 22);
    SetLocalTime(root / "desk", 1994, 5, 6, 10, 0);
  }
};

TEST_F(DirListing, HeaderOfFiveLinesWithoutCommas) {
  const std::vector<std::string> lines = Lines("DIR C:\\DESK\\*.*");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " Volume in drive C is VELM");
  EXPECT_EQ(lines[2].substr(0, 25), " Volume Serial Number is ");
  // The 25 characters of text are followed by nine more, four on each side of a hyphen at index
  // 29. The serial number itself is not checked.
  EXPECT_EQ(lines[2].size(), 34u);
  EXPECT_EQ(lines[2][29], '-');
  EXPECT_EQ(lines[3], " Directory of C:\\DESK");
  EXPECT_EQ(lines[4], "");
  // The redirected listing is read back with one InputItem call for each header line. A comma that
  // split a line into two items would throw that count off.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(lines[i].find(','), std::string::npos);
  EXPECT_EQ(status, 0);
}

TEST_F(DirListing, EntriesColumnByColumn) {
  const std::vector<std::string> lines = Lines("DIR C:\\DESK\\*.*");
  // ".", "..", two folders, thirteen files, two summary lines.
  ASSERT_EQ(lines.size(), 5u + 17u + 2u);
  std::vector<std::string> names;
  for (size_t i = 5; i < 5 + 17; ++i) {
    const std::string& line = lines[i];
    ASSERT_EQ(line.size(), kDirLineLength) << line;
    EXPECT_EQ(line[8], ' ') << line;  // column 9
    EXPECT_EQ(Columns(line, 13, 15), "   ") << line;
    EXPECT_EQ(line[26], ' ') << line;  // column 27
    EXPECT_EQ(Columns(line, 36, 37), "  ") << line;
    EXPECT_NE(line.substr(0, 8), "        ") << "an entry must not look like the summary";
    // Name and extension are cut from their own columns and joined with a bar, so a name that
    // strayed into the extension column could not pass. NOEXT gives "NOEXT|".
    names.push_back(Trim(Columns(line, 1, 8)) + "|" + Trim(Columns(line, 10, 12)));
  }
  // Folders come before files and each group is in alphabetical order, with host names in lower
  // case shown in capitals. The short form decides the place: LONGFI~1 stands before LOWER.
  EXPECT_EQ(names, (std::vector<std::string>{".|", "..|", "APPS|", "GAMES|", "ALPHA|BAS",
                                             "BETA|BAS", "CHARLIE|TXT", "DELTA|EXE", "ECHO|COM",
                                             "FOXTROT|ICO", "GOLF|BMP", "HOTEL|DAT", "INDIA|BAS",
                                             "JULIET|BAS", "LONGFI~1|TEX", "LOWER|TXT", "NOEXT|"}));

  // The "." entry carries the time of the listed folder itself, which the fixture set to 10:00 on
  // desk.
  const std::string& dot = lines[5];
  EXPECT_EQ(Columns(dot, 16, 20), "<DIR>");
  EXPECT_EQ(Columns(dot, 21, 27), "       ");
  EXPECT_EQ(Columns(dot, 28, 43), "05-06-94  10:00a");
  const std::string& games = lines[8];
  EXPECT_EQ(games, "GAMES          <DIR>       05-06-94  10:21a");
  const std::string& alpha = lines[9];
  EXPECT_EQ(Columns(alpha, 13, 26), "             1");
  EXPECT_EQ(Columns(alpha, 28, 35), "01-02-99");
  EXPECT_EQ(Columns(alpha, 38, 43), "12:07a");
  EXPECT_EQ(lines[18], "JULIET   BAS        19,683 01-02-99  12:07a");
  EXPECT_EQ(lines[19], "LONGFI~1 TEX             4 02-28-97   1:00p");
  EXPECT_EQ(lines[20], "LOWER    TXT             5 07-04-96  12:15p");
  EXPECT_EQ(lines[21], "NOEXT            1,234,567 12-31-01  11:59p");
  for (size_t i = 5; i < 5 + 17; ++i) {
    // Entries start at index 5, and the first four are ".", "..", APPS and GAMES, so indexes 5 to
    // 8 are folders and 9 to 21 are files.
    const bool folder = i < 9;
    EXPECT_EQ(Columns(lines[i], 16, 20) == "<DIR>", folder) << lines[i];
    if (!folder) {
      EXPECT_NE(lines[i][25], ' ') << "the size ends in column 26: " << lines[i];
    }
  }
}

TEST_F(DirListing, SummaryCountsEveryEntryAndAddsTheFileSizes) {
  const std::vector<std::string> lines = Lines("DIR C:\\DESK");
  ASSERT_EQ(lines.size(), 24u);
  // The ten powers of three add up to (3^10 - 1) / 2 = 29,524, and with the three other files the
  // total is 1,264,100 bytes. The count of 17 includes the four folder entries, which add nothing
  // to the bytes.
  const uint64_t sizes = (59049 - 1) / 2 + 1234567 + 4 + 5;  // 1 + 3 + ... + 3^9
  EXPECT_EQ(lines[22], DirCountLine(17, sizes));
  EXPECT_EQ(lines[22].substr(0, 19), "        17 file(s) ");
  // The amount of free space is not compared, only the blanks before it and the words after it.
  EXPECT_EQ(lines[23].substr(0, 8), "        ");
  EXPECT_EQ(lines[23].substr(lines[23].size() - 11), " bytes free");
}

TEST_F(DirListing, MasksAndFolders) {
  std::vector<std::string> lines = Lines("DIR C:\\DESK\\*.BAS");
  ASSERT_EQ(lines.size(), 5u + 4u + 2u);  // no "." or "..": they do not match *.BAS
  EXPECT_EQ(Columns(lines[5], 1, 12), "ALPHA    BAS");
  EXPECT_EQ(lines[9], DirCountLine(4, 1 + 3 + 6561 + 19683));

  // From here on the masks are relative, so each result depends on \DESK being the current
  // directory.
  pc.dos.ChangeDirectory("\\DESK");
  // The mask is in lower case and must still find the same four files: five header lines, four
  // entries and two summary lines make 11.
  lines = Lines("DIR *.bas");
  EXPECT_EQ(lines.size(), 11u);
  lines = Lines("DIR JULIET");  // no extension given: JULIET.*
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(Columns(lines[5], 1, 12), "JULIET   BAS");
  lines = Lines("DIR ..");
  EXPECT_EQ(lines[3], " Directory of C:\\");
  EXPECT_EQ(Columns(lines[5], 1, 8), "DESK    ");  // no "." and ".." at the root
  // The switch is accepted before the folder name but does not change the layout: the empty GAMES
  // folder still shows its two dot entries on a line each.
  lines = Lines("DIR /W GAMES");
  EXPECT_EQ(lines[3], " Directory of C:\\DESK\\GAMES");
  EXPECT_EQ(Columns(lines[5], 1, 12), ".           ");
  EXPECT_EQ(lines.size(), 5u + 2u + 2u);
  // A switch may follow the command name without a blank, and with no path given the current
  // directory is listed.
  lines = Lines("DIR/W");
  EXPECT_EQ(lines[3], " Directory of C:\\DESK");
}

// A missing folder is answered just like a mask without matches: five header lines, the message,
// no summary and status 1. An unknown drive gets its message alone, without the header.
TEST_F(DirListing, NoMatchIsTheHeaderThenFileNotFound) {
  for (const char* line : {"DIR C:\\DESK\\*.QQQ", "DIR C:\\NOPE\\*.*", "DIR \\DESK\\NOPE.TXT"}) {
    const std::vector<std::string> lines = Lines(line);
    ASSERT_EQ(lines.size(), 6u) << line;
    EXPECT_EQ(lines[1], " Volume in drive C is VELM");
    EXPECT_EQ(lines[5], "File not found") << line;
    EXPECT_EQ(status, 1);
  }
  EXPECT_EQ(Lines("DIR Q:\\"), (std::vector<std::string>{"Invalid drive"}));
}

TEST_F(DirListing, RedirectedListingReadsBackAsTheDeskListingReadsIt) {
  Shell("DIR C:\\DESK\\*.*>DIRLIST.TXT");
  EXPECT_EQ(transcript, "");  // nothing on the screen
  const std::string file = root.Read("DIRLIST.TXT");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
  // The first LF must be at index 1, which also keeps file[at - 1] in the loop below from reaching
  // before the start of the text.
  EXPECT_EQ(file.find("\n"), 1u);  // the first line is empty and ends CR LF
  for (size_t at = file.find('\n'); at != std::string::npos; at = file.find('\n', at + 1)) {
    EXPECT_EQ(file[at - 1], '\r');
  }

  // Five input items skip the header; lines follow until one that starts with eight blanks.
  Dos& dos = pc.dos;
  const int number = dos.FreeFileNumber();
  dos.OpenInput(number, "DIRLIST.TXT");
  for (int i = 0; i < 5; ++i) dos.InputItem(number);
  std::vector<std::string> files;
  // Only a line starting with eight blanks ends this loop, so both the summary and the filled name
  // column of the entries matter here. The four folder entries are skipped, which leaves 13 of the
  // 17.
  for (;;) {
    const std::string line = dos.LineInput(number);
    if (line.substr(0, 8) == "        ") break;
    if (Columns(line, 16, 20) == "<DIR>") continue;
    files.push_back(line.substr(0, 43));
  }
  dos.Close(number);
  ASSERT_EQ(files.size(), 13u);
  EXPECT_EQ(Columns(files[0], 1, 12), "ALPHA    BAS");
  EXPECT_EQ(Columns(files[12], 1, 12), "NOEXT       ");
}

// The fixture of the DOSBox captures, rebuilt from their README, and DIR's fields compared with
// what DOSBox listed (its layout differs; names, extensions, "<DIR>", sizes and times agree).
struct HostFile {
  const char* path;
  int64_t size;  // -1: a folder
  int year, month, day, hour, minute;
};

// Rows are applied from top to bottom, each time being set right after its entry is made. A folder
// must therefore come after everything inside it: a file added below the TEST row would change the
// time of TEST again.
constexpr HostFile kDosboxFixture[] = {
    {"TEST/BIG.DAT", 1234567, 1998, 11, 11, 11, 11},
    {"TEST/EMPTY.DAT", 0, 1994, 3, 15, 9, 5},
    {"TEST/NINE99.BIN", 999, 2001, 12, 31, 23, 59},
    {"TEST/ONEK.BIN", 1000, 1999, 1, 2, 0, 7},
    {"TEST/README.TXT", 12345, 1993, 6, 1, 12, 0},
    {"TEST/SEVEN.TXT", 7, 1994, 3, 15, 14, 30},
    {"TEST/NOEXT", 5000, 1995, 10, 20, 8, 45},
    {"TEST/lower.txt", 42, 1996, 7, 4, 17, 15},
    {"TEST/longfilename.text", 2048, 1997, 2, 28, 13, 0},
    {"TEST/SUBDIR/INNER.TXT", 300, 1994, 5, 6, 10, 20},
    {"TEST/SUBDIR", -1, 1994, 5, 6, 10, 21},
    {"EMPTY", -1, 1994, 5, 6, 10, 1},
    {"TEST", -1, 1994, 5, 6, 10, 0},
};

// The common form into which both layouts are converted, so that they can be compared field by
// field. The size of a folder stays empty on both sides.
struct Fields {
  std::string name;  // columns 1-12
  bool folder = false;
  std::string size;  // without separators
  std::string date;  // mm-dd-yy
  std::string time;  // 24-hour hh:mm
};

// Dropping everything but digits makes the thousands separator and the padding irrelevant:
// "12,345" becomes "12345".
std::string Digits(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c >= '0' && c <= '9') out.push_back(c);
  }
  return out;
}

Fields DosboxFields(const std::string& line) {
  Fields f;
  f.name = Columns(line, 1, 12);
  f.folder = Columns(line, 16, 20) == "<DIR>";
  if (!f.folder) f.size = Digits(Columns(line, 16, 31));
  const std::string date = Columns(line, 33, 42);  // dd-mm-yyyy
  // Turns 15-03-1994 into 03-15-94. On a line too short to hold a date substr throws, so only
  // entry lines may be passed in.
  f.date = date.substr(3, 2) + "-" + date.substr(0, 2) + "-" + date.substr(8, 2);
  std::string time = Trim(Columns(line, 44, 48));
  // A time before ten has four characters after trimming, so 9:05 becomes 09:05 to match the form
  // OurFields builds.
  if (time.size() == 4) time = "0" + time;
  f.time = time;
  return f;
}

Fields OurFields(const std::string& line) {
  Fields f;
  f.name = Columns(line, 1, 12);
  f.folder = Columns(line, 16, 20) == "<DIR>";
  if (!f.folder) f.size = Digits(Columns(line, 13, 26));
  f.date = Columns(line, 28, 35);
  const std::string time = Columns(line, 38, 43);
  // The remainder turns 12 into 0 before the afternoon adds 12: "12:07a" gives 00:07, "12:15p"
  // gives 12:15 and " 1:00p" gives 13:00. stoi skips the leading blank.
  int hour = std::stoi(time.substr(0, 2)) % 12;
  if (time[5] == 'p') hour += 12;
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%s", hour, time.substr(3, 2).c_str());
  f.time = text;
  return f;
}

// Binary mode keeps the CR LF pairs by which the text is split. A file that cannot be opened reads
// as empty text and raises no error here.
std::vector<std::string> CaptureLines(const char* name) {
  std::ifstream file(TestDataDir() / "dosdir" / name, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(file), {});
  return CommandFixture::SplitLines(text, "\r\n");
}

class DosboxCaptures : public ::testing::Test, public CommandFixture {
 protected:
  DosboxCaptures() {
    for (const HostFile& file : kDosboxFixture) {
      if (file.size < 0) {
        root.Folder(file.path);
      } else {
        root.Write(file.path, std::string(static_cast<size_t>(file.size), 'd'));
      }
      SetLocalTime(root / file.path, file.year, file.month, file.day, file.hour, file.minute);
    }
  }
  void SetUp() override { VELM_SKIP_WITHOUT_TEST_DATA(); }

  // Compares the entry lines of a capture with ours, ".." (the mount root's time) left aside.
  void Compare(const char* capture, const char* command) {
    const std::vector<std::string> theirs = CaptureLines(capture);
    const std::vector<std::string> ours = Lines(command);
    // One leading line and two closing lines are cut from the capture, and five and two from our
    // listing. With fewer lines than that the iterator ranges below would be invalid.
    ASSERT_GE(theirs.size(), 3u) << capture;
    ASSERT_GE(ours.size(), 7u) << command;
    const std::vector<std::string> theirEntries(theirs.begin() + 1, theirs.end() - 2);
    const std::vector<std::string> ourEntries(ours.begin() + 5, ours.end() - 2);
    ASSERT_EQ(ourEntries.size(), theirEntries.size()) << command;
    for (size_t i = 0; i < theirEntries.size(); ++i) {
      const Fields t = DosboxFields(theirEntries[i]);
      const Fields o = OurFields(ourEntries[i]);
      EXPECT_EQ(o.name, t.name) << ourEntries[i];
      EXPECT_EQ(o.folder, t.folder) << ourEntries[i];
      EXPECT_EQ(o.size, t.size) << ourEntries[i];
      if (Trim(t.name) == "..") continue;
      EXPECT_EQ(o.date, t.date) << ourEntries[i];
      EXPECT_EQ(o.time, t.time) << ourEntries[i];
    }
    // DOSBox counts files only; the byte totals agree.
    const std::string theirTotal = Digits(Columns(theirs[theirs.size() - 2], 6, 31));
    // Index 18 lies just past "file(s)" for a two-digit count, so the count's digits stay out of
    // the total. TEST lists 12 entries with 1,256,008 bytes.
    EXPECT_EQ(Digits(ours[ours.size() - 2].substr(18)), theirTotal) << command;
  }
};

TEST_F(DosboxCaptures, SameEntriesAsTheListingOfAFolder) {
  Compare("DIRLIST.TXT", "DIR C:\\TEST\\*.*");
}

TEST_F(DosboxCaptures, SameEntriesForASubFolderGivenWithoutMask) {
  Compare("SUBDIR.TXT", "DIR C:\\TEST\\SUBDIR");
}

// The mask *.* matches "." and "..", so an empty folder is not a case of "File not found".
TEST_F(DosboxCaptures, AnEmptyFolderStillShowsDotAndDotDot) {
  Compare("NOMATCH.TXT", "DIR C:\\EMPTY\\*.*");
}

// This capture has only two lines, too few for Compare. The wording of the message differs between
// the two programs, so just "not found" is looked for in theirs.
TEST_F(DosboxCaptures, TrueNoMatch) {
  const std::vector<std::string> theirs = CaptureLines("NOMATCH2.TXT");
  ASSERT_EQ(theirs.size(), 2u);
  EXPECT_NE(theirs[1].find("not found"), std::string::npos);
  const std::vector<std::string> ours = Lines("DIR C:\\TEST\\*.QQQ");
  ASSERT_EQ(ours.size(), 6u);
  EXPECT_EQ(ours[3], " Directory of C:\\TEST");
  EXPECT_EQ(ours[5], "File not found");
}

}  // namespace
}  // namespace velm
