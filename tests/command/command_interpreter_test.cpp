// The internal commands, redirection and the limits of a command line.
#include "platform/command/command_interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "command/command_fixture.h"
#include "platform/command/command_line.h"

namespace velm {
namespace {

using testing::CommandFixture;
using Rows = std::vector<std::string>;

// Every test gets its own scratch drive and starts in its root. The names created here are also
// the complete host listing that EveryReservedDeviceNameIsADeviceNeverAFile expects, so a file
// added here has to be added there.
class Interpreter : public ::testing::Test, public CommandFixture {
 protected:
  Interpreter() {
    root.Write("velm.ini", "12\r\n");
    root.Write("desk/readme.txt", "first line\r\nsecond line\r\n");
    root.Write("desk/sub/inner.txt", "inner");
    root.Folder("tmp");
  }
};

TEST(CommandLine, SplitsRedirectionWithOrWithoutBlanks) {
  struct Case {
    const char* line;
    const char* command;
    const char* target;
    bool append;
  };
  // Only the operator and its target are cut out. In the /W row the blanks on both sides stay,
  // which gives two in the middle, while a blank at the end of the command is dropped. A > with
  // nothing after it still counts as a redirection, with an empty target.
  const Case cases[] = {
      {"DIR C:\\DESK\\*.*>DIRLIST.TXT", "DIR C:\\DESK\\*.*", "DIRLIST.TXT", false},
      {"DIR > OUT.TXT", "DIR", "OUT.TXT", false},
      {"DIR >OUT.TXT", "DIR", "OUT.TXT", false},
      {"DIR> OUT.TXT", "DIR", "OUT.TXT", false},
      {"DIR>>OUT.TXT", "DIR", "OUT.TXT", true},
      {"DIR >> OUT.TXT", "DIR", "OUT.TXT", true},
      {"DIR > OUT.TXT /W", "DIR  /W", "OUT.TXT", false},
      {"ECHO a > ONE > TWO", "ECHO a", "TWO", false},  // the last one counts
      {"DIR >", "DIR", "", false},
  };
  for (const Case& c : cases) {
    const SplitLine split = SplitRedirection(c.line);
    EXPECT_EQ(split.command, c.command) << c.line;
    // The checks below dereference the optional, so a missing one has to end the test here.
    ASSERT_TRUE(split.output.has_value()) << c.line;
    EXPECT_EQ(split.output->target, c.target) << c.line;
    EXPECT_EQ(split.output->append, c.append) << c.line;
  }
  EXPECT_FALSE(SplitRedirection("DIR C:\\DESK").output.has_value());
}

TEST(CommandLine, SplitsTheCommandWord) {
  // A blank, a slash or a comma ends the name and stays at the front of the rest. Dots, colons and
  // backslashes do not end it, so CD.. is one word and a full program path stays whole.
  const std::pair<const char*, CommandWord> cases[] = {
      {"  DIR C:\\", {"DIR", " C:\\"}}, {"DIR/W", {"DIR", "/W"}},
      {"CD..", {"CD..", ""}},           {"C:\\GAMES\\X.EXE a", {"C:\\GAMES\\X.EXE", " a"}},
      {"ECHO,hi", {"ECHO", ",hi"}},     {"", {"", ""}},
  };
  for (const auto& [line, word] : cases) {
    const CommandWord split = SplitCommandWord(line);
    EXPECT_EQ(split.name, word.name) << line;
    EXPECT_EQ(split.rest, word.rest) << line;
  }
  // Blanks and tabs both separate, a run of them counts once, and those at the ends give no empty
  // argument.
  EXPECT_EQ(SplitArguments("  a  b\tc "), (Rows{"a", "b", "c"}));
}

// The steps build on each other: each one starts from the directory the previous one left.
TEST_F(Interpreter, CdShowsAndChangesTheDirectory) {
  EXPECT_EQ(Lines("CD"), (Rows{"C:\\"}));
  Shell("CD DESK");
  EXPECT_EQ(Lines("CD"), (Rows{"C:\\DESK"}));
  Shell("CD SUB");
  // The directory comes back in capitals, without drive or leading backslash, so the root is the
  // empty string.
  EXPECT_EQ(pc.dos.CurrentDirectory(0), "DESK\\SUB");
  Shell("CD..");
  EXPECT_EQ(pc.dos.CurrentDirectory(0), "DESK");
  Shell("CD\\");
  EXPECT_EQ(pc.dos.CurrentDirectory(0), "");
  Shell("chdir \\desk\\sub");
  EXPECT_EQ(pc.dos.CurrentDirectory(0), "DESK\\SUB");
  Shell("CHDIR ..");
  EXPECT_EQ(pc.dos.CurrentDirectory(0), "DESK");
  Shell("cd C:\\");  // what the shell runs to come back to its directory
  EXPECT_EQ(pc.dos.CurrentDirectory(0), "");
  // A doubled backslash after the drive counts as one.
  Shell("cd C:\\\\desk");
  EXPECT_EQ(pc.dos.CurrentDirectory(0), "DESK");
  // A bare drive asks for its directory and changes nothing.
  EXPECT_EQ(Lines("CD C:"), (Rows{"C:\\DESK"}));

  EXPECT_EQ(Lines("CD NOPE"), (Rows{"Invalid directory"}));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Lines("CD \\VELM.INI"), (Rows{"Invalid directory"}));
  EXPECT_EQ(Lines("CD Q:\\"), (Rows{"Invalid drive"}));
  EXPECT_EQ(Lines("CD Q:"), (Rows{"Invalid drive"}));
  // None of the refused changes above moved the current directory.
  EXPECT_EQ(pc.dos.CurrentDirectory(0), "DESK");
}

TEST_F(Interpreter, DriveChange) {
  testing::TempFolder d;
  d.Folder("apps");
  pc.dos.MapDrive('D', d.path());
  Shell("CD D:\\APPS");
  // Drives are numbered from 0 for A, so C is 2 and D is 3.
  EXPECT_EQ(pc.dos.CurrentDrive(), 2);  // CD with a drive does not change the drive
  EXPECT_EQ(Lines("CD D:"), (Rows{"D:\\APPS"}));
  EXPECT_EQ(Shell("d:"), "");
  EXPECT_EQ(pc.dos.CurrentDrive(), 3);
  // D: still has the directory that was set while C: was the current drive.
  EXPECT_EQ(Lines("CD"), (Rows{"D:\\APPS"}));
  EXPECT_EQ(Lines("Q:"), (Rows{"Invalid drive"}));
  EXPECT_EQ(pc.dos.CurrentDrive(), 3);
  Shell("C:");
  EXPECT_EQ(pc.dos.CurrentDrive(), 2);
}

TEST_F(Interpreter, DelAndErase) {
  root.Write("tmp/w1.img", "1");
  root.Write("tmp/w2.img", "2");
  root.Write("tmp/scr.tmp", "s");
  // The ? stands for one character: w1 and w2 go, scr.tmp stays for the *.* below.
  EXPECT_EQ(Shell("DEL \\TMP\\W?.IMG"), "");
  EXPECT_FALSE(root.Has("tmp/w1.img"));
  EXPECT_FALSE(root.Has("tmp/w2.img"));
  EXPECT_TRUE(root.Has("tmp/scr.tmp"));
  // Both matches are already gone, and a pattern that finds nothing is an error with status 1.
  EXPECT_EQ(Lines("DEL \\TMP\\*.IMG"), (Rows{"File not found"}));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Shell("erase c:\\tmp\\*.*"), "");
  EXPECT_FALSE(root.Has("tmp/scr.tmp"));
  EXPECT_TRUE(root.Has("tmp"));
  EXPECT_EQ(Lines("DEL"), (Rows{"Required parameter missing"}));
  EXPECT_EQ(Lines("DEL Q:\\*.*"), (Rows{"Invalid drive"}));
  // A missing folder has its own message, distinct from a folder without a match.
  EXPECT_EQ(Lines("DEL \\NOPE\\*.*"), (Rows{"Path not found"}));
}

TEST_F(Interpreter, TypeShowsAFile) {
  EXPECT_EQ(Lines("TYPE \\DESK\\README.TXT"), (Rows{"first line", "second line"}));
  root.Write("ctrlz.txt", "shown\r\n\x1ahidden");
  EXPECT_EQ(Lines("TYPE CTRLZ.TXT"), (Rows{"shown"}));
  EXPECT_EQ(Lines("TYPE NOPE.TXT"), (Rows{"File not found"}));
  // TYPE does not expand wildcards: ctrlz.txt would match here and is still not shown.
  EXPECT_EQ(Lines("TYPE *.TXT"), (Rows{"File not found"}));
  EXPECT_EQ(Lines("TYPE"), (Rows{"Required parameter missing"}));
  Shell("TYPE \\DESK\\README.TXT > COPY.TXT");
  EXPECT_EQ(root.Read("COPY.TXT"), "first line\r\nsecond line\r\n");
}

// A file of several pieces, larger than what a redirection holds before it writes, with its
// Ctrl-Z far in: into a file it comes whole up to the Ctrl-Z, byte for byte, and appended
// after what >> found.
TEST_F(Interpreter, TypeOfABigFileIsWholeUpToItsCtrlZ) {
  std::string big;
  // 5 << 19 is 2,621,440 bytes. The lines are numbered so that a piece lost, repeated or out of
  // order changes the content.
  for (int i = 0; big.size() < (size_t{5} << 19); ++i) big += "line " + std::to_string(i) + "\r\n";
  // The Ctrl-Z has a literal of its own because an "a" directly after \x1a would be read as one
  // more hex digit.
  root.Write("big.txt", big + "\x1a" + "after the end");
  Shell("TYPE BIG.TXT > COPY.TXT");
  EXPECT_EQ(status, 0);
  // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of text; the size is
  // shown instead.
  EXPECT_TRUE(root.Read("COPY.TXT") == big) << root.Read("COPY.TXT").size() << " bytes";
  root.Write("more.txt", "before\r\n");
  Shell("TYPE BIG.TXT >> MORE.TXT");
  EXPECT_TRUE(root.Read("more.txt") == "before\r\n" + big);
  EXPECT_EQ(Shell("TYPE BIG.TXT > NUL"), "");
}

// TYPE of a file appended to itself shows the file as it was when TYPE began: reading on into
// what the redirection wrote grew the file without end, until the disk was full.
TEST_F(Interpreter, TypeOfAFileAppendedToItselfEnds) {
  std::string big;
  for (int i = 0; big.size() < (size_t{3} << 20); ++i) big += "line " + std::to_string(i) + "\r\n";
  root.Write("self.txt", big);
  Shell("TYPE SELF.TXT >> SELF.TXT");
  EXPECT_EQ(status, 0);
  const std::string after = root.Read("self.txt");
  // The size is checked apart from the content because it gives a readable number when the copy
  // stops early or runs on.
  EXPECT_EQ(after.size(), 2 * big.size());
  EXPECT_TRUE(after == big + big);
}

TEST_F(Interpreter, Echo) {
  EXPECT_EQ(Lines("ECHO"), (Rows{"ECHO is on"}));
  EXPECT_EQ(Lines("ECHO hello  world"), (Rows{"hello  world"}));
  // A lone line end splits into one empty row, which tells a printed blank line from no output at
  // all.
  EXPECT_EQ(Lines("echo."), (Rows{""}));
  EXPECT_EQ(Lines("ECHO.text"), (Rows{"text"}));
  EXPECT_EQ(Shell("ECHO OFF"), "");
  EXPECT_EQ(Lines("@ECHO quiet"), (Rows{"quiet"}));
  EXPECT_EQ(Shell("REM nothing at all"), "");
  EXPECT_EQ(Shell("   "), "");
  EXPECT_EQ(Shell("EXIT"), "");
  // status holds the result of the last line only, here EXIT.
  EXPECT_EQ(status, 0);
}

TEST_F(Interpreter, ClsClearsTheScreen) {
  Shell("ECHO something");
  EXPECT_EQ(pc.vga.TextRow(1).substr(0, 9), "something");
  Shell("CLS");
  // The row is compared over its full 80 columns, so leftovers anywhere in it would show.
  EXPECT_EQ(pc.vga.TextRow(1), std::string(80, ' '));
  EXPECT_EQ(pc.vga.CursorRow(), 1);
  EXPECT_EQ(pc.vga.CursorCol(), 1);
}

TEST_F(Interpreter, OutputGoesToTheScreenInGraphicsModesToo) {
  pc.SetScreenMode(12);
  Shell("ECHO in graphics");
  EXPECT_EQ(pc.vga.TextRow(1).substr(0, 11), "in graphics");
  // The transcript must collect the text as well as the screen, whatever the mode.
  EXPECT_EQ(transcript, "in graphics\n");
}

TEST_F(Interpreter, RedirectionTable) {
  struct Case {
    const char* line;
    const char* file;
    const char* content;
  };
  // The rows run in order on one folder, and the appending ones build on what is there: "four"
  // replaces the earlier text, then five and six are added to make three lines. A row put between
  // them changes what they must expect. NEW.TXT shows that >> creates a file that is missing.
  const Case cases[] = {
      {"ECHO one>OUT.TXT", "OUT.TXT", "one\r\n"},
      {"ECHO two > OUT.TXT", "OUT.TXT", "two\r\n"},
      {"ECHO three >OUT.TXT", "OUT.TXT", "three\r\n"},
      {"ECHO four> OUT.TXT", "OUT.TXT", "four\r\n"},
      {"ECHO five>>OUT.TXT", "OUT.TXT", "four\r\nfive\r\n"},
      {"ECHO six >> OUT.TXT", "OUT.TXT", "four\r\nfive\r\nsix\r\n"},
      {"ECHO new >> NEW.TXT", "NEW.TXT", "new\r\n"},
      {"ECHO x > \\TMP\\X.TXT", "tmp/X.TXT", "x\r\n"},
      {"ECHO x > c:\\tmp\\x.txt", "tmp/X.TXT", "x\r\n"},
      {"CD > CD.TXT", "CD.TXT", "C:\\\r\n"},
      {"DEL NOPE.* > DEL.TXT", "DEL.TXT", ""},  // messages stay on the screen
  };
  for (const Case& c : cases) {
    const std::string shown = Shell(c.line);
    EXPECT_EQ(root.Read(c.file), c.content) << c.line;
    // The DEL row does show its message, which is checked separately below.
    if (std::string_view(c.line).substr(0, 3) != "DEL") {
      EXPECT_EQ(shown, "") << c.line;
    }
  }
  EXPECT_EQ(Lines("DEL NOPE.* > DEL.TXT"), (Rows{"File not found"}));
}

TEST_F(Interpreter, ListingLandsInTheCurrentDirectory) {
  Shell("DIR C:\\DESK\\*.*>DIRLIST.TXT");
  EXPECT_TRUE(root.Has("DIRLIST.TXT"));
  Shell("CD TMP");
  Shell("DIR C:\\DESK\\*.*>DIRLIST.TXT");
  EXPECT_TRUE(root.Has("tmp/DIRLIST.TXT"));
  // The same listing, up to the free space, which moves as files are written.
  const auto withoutFree = [](std::string text) {
    // The text ends in a line end, which starts at size - 2. Searching back from size - 3 skips it
    // and finds the one before the last line: "a\r\nb\r\n" has size 6, the search from 3 finds
    // position 1, and "a" remains.
    return text.substr(0, text.rfind("\r\n", text.size() - 3));
  };
  EXPECT_EQ(withoutFree(root.Read("tmp/DIRLIST.TXT")), withoutFree(root.Read("DIRLIST.TXT")));
  // A CD inside the redirected command does not move the file.
  Shell("CD \\DESK > MOVED.TXT");
  // The target was resolved in TMP, where the command started, although the command itself went on
  // to DESK.
  EXPECT_TRUE(root.Has("tmp/MOVED.TXT"));
  EXPECT_EQ(pc.dos.CurrentDirectory(0), "DESK");
}

TEST_F(Interpreter, RedirectionToDevicesAndBadTargets) {
  EXPECT_EQ(Shell("ECHO gone > NUL"), "");
  EXPECT_FALSE(root.Has("NUL"));
  EXPECT_EQ(Lines("ECHO shown > CON"), (Rows{"shown"}));
  EXPECT_EQ(Lines("ECHO x > \\NOPE\\X.TXT"), (Rows{"File creation error"}));
  EXPECT_EQ(Lines("ECHO x > Q:\\X.TXT"), (Rows{"File creation error"}));
  EXPECT_EQ(Lines("ECHO x >"), (Rows{"File creation error"}));
  testing::MakeReadOnly(root.Write("LOCKED.TXT", "locked"));
  EXPECT_EQ(Lines("ECHO x > LOCKED.TXT"), (Rows{"File creation error"}));
  // A refused redirection must leave the old content as it was.
  EXPECT_EQ(root.Read("LOCKED.TXT"), "locked");
}

TEST_F(Interpreter, EveryReservedDeviceNameIsADeviceNeverAFile) {
  struct Case {
    const char* line;
    Rows shown;
  };
  // A device is recognised in any case, behind a path, with an extension or with a colon. The
  // error comes from writing, so REM, which writes nothing, succeeds on LPT1. The folder in front
  // still has to exist: \NOPE\NUL is a creation error.
  const Case cases[] = {
      {"ECHO hi>PRN", {"Not ready error writing device PRN"}},
      {"ECHO hi > aux", {"Not ready error writing device AUX"}},
      {"ECHO hi>COM1", {"Not ready error writing device COM1"}},
      {"ECHO hi>>C:\\DESK\\LPT2.TXT", {"Not ready error writing device LPT2"}},
      {"ECHO hi>COM4:", {"Not ready error writing device COM4"}},
      {"REM nothing written>LPT1", {}},
      {"ECHO hi>\\DESK\\NUL.BAS", {}},
      {"ECHO hi>con.txt", {"hi"}},
      {"TYPE NUL", {}},
      {"TYPE PRN", {}},
      {"TYPE COM2", {"Not ready error reading device COM2"}},
      {"DEL LPT3", {"Access denied"}},
      {"DEL \\DESK\\NUL", {"Access denied"}},
      {"ECHO x>CLOCK$", {}},
      {"TYPE clock$", {}},
      {"DEL CLOCK$", {"Access denied"}},
      {"ECHO hi>\\NOPE\\NUL", {"File creation error"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.line), c.shown) << c.line;
  // No host file was made for any of them.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Rows{"desk", "inner.txt", "readme.txt", "sub", "tmp", "velm.ini"}));
}

TEST_F(Interpreter, CommandLinesLongerThan124CharactersAreRefused) {
  // "ECHO " takes 5 characters and ">FIT.TXT" takes 8, which leaves 124 - 13 = 111 for the text.
  // The redirection counts towards the limit.
  const std::string fits = "ECHO " + std::string(kMaxCommandLine - 5 - 8, 'x') + ">FIT.TXT";
  ASSERT_EQ(fits.size(), 124u);
  Shell(fits);
  EXPECT_EQ(root.Read("FIT.TXT"), std::string(kMaxCommandLine - 13, 'x') + "\r\n");

  const std::string tooLong = "ECHO " + std::string(kMaxCommandLine - 5 - 8 + 1, 'x') + ">BIG.TXT";
  ASSERT_EQ(tooLong.size(), 125u);
  EXPECT_EQ(Lines(tooLong), (Rows{"Command line too long"}));
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(root.Has("BIG.TXT"));  // nothing ran, not even the redirection
}

TEST_F(Interpreter, UnknownCommandsAreBadCommands) {
  root.Write("notes.txt", "just text");
  root.Write("desk/game.exe", "MZ\x90\x00");
  root.Write("desk/tiny.com", "\xb4\x4c\xcd\x21");
  // Existing programs, a text file, a folder, a wildcard and an unmapped drive all get the same
  // answer as a name that does not exist.
  for (const char* line : {"NOPE", "NOPE.EXE", "NOTES.TXT", "\\DESK\\GAME.EXE", "DESK\\GAME",
                           "C:\\\\desk\\TINY.COM", "Q:\\X.EXE", "*.EXE", "DESK"}) {
    EXPECT_EQ(Lines(line), (Rows{"Bad command or file name"})) << line;
    EXPECT_EQ(status, 1) << line;
  }
}

TEST_F(Interpreter, ComspecNamesTheBuiltInInterpreter) {
  EXPECT_EQ(Lines("COMMAND /C ECHO inner"), (Rows{"inner"}));
  EXPECT_EQ(Lines("\\COMMAND.COM /c ECHO inner"), (Rows{"inner"}));
  // The interpreter answers to the file name in comspec, with or without its extension. The
  // scratch drive has no DOS folder, so only the name matters, and COMMAND stops working once
  // another name is set.
  pc.options.comspec = "C:\\DOS\\SHELL.COM";
  EXPECT_EQ(Lines("SHELL /C CD"), (Rows{"C:\\"}));
  EXPECT_EQ(Lines("COMMAND /C CD"), (Rows{"Bad command or file name"}));
}

}  // namespace
}  // namespace velm
