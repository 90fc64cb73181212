// Programs outside the interpreter: host executables run natively, DOS executables through the
// configured emulator.
#include "platform/command/external_program.h"

#include <gtest/gtest.h>

#include <chrono>

#include "command/command_fixture.h"
#include "platform/host.h"
#include "platform/program_end.h"

namespace velm {
namespace {

namespace fs = std::filesystem;
using testing::CommandFixture;
using Rows = std::vector<std::string>;

// The execute bits are added to the existing permissions. Replacing them, which is the default,
// would take away the read permission that a script's interpreter needs.
void MakeExecutable(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add);
}

class ExternalPrograms : public ::testing::Test, public CommandFixture {
 protected:
  ExternalPrograms() {
    MakeExecutable(root.Write("bin/hello", "#!/bin/sh\necho \"hello $1|$2\"\necho oops >&2\n"));
    MakeExecutable(root.Write("bin/where.sh", "#!/bin/sh\npwd\n"));
    MakeExecutable(root.Write("bin/status.sh", "#!/bin/sh\nexit \"$1\"\n"));
    MakeExecutable(root.Write("bin/stdin.sh", "#!/bin/sh\ncat\necho end\n"));
    MakeExecutable(root.Write("bin/noshebang.sh", "echo never\n"));
    root.Folder("work");
  }
};

TEST_F(ExternalPrograms, HostScriptOutputIsShown) {
  // The two blanks between the words only separate arguments, so $1 is "world" and $2 is "two".
  // Standard error appears on the screen as well.
  EXPECT_EQ(Lines("C:\\BIN\\HELLO world  two"), (Rows{"hello world|two", "oops"}));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pc.vga.TextRow(1).substr(0, 15), "hello world|two");
  Shell("CD BIN");
  // No shell in between: "*" and quotes reach the program as they were typed.
  EXPECT_EQ(Lines("hello a*b \"q\""), (Rows{"hello a*b|\"q\"", "oops"}));
}

TEST_F(ExternalPrograms, RunsInTheHostFolderOfTheCurrentDirectory) {
  Shell("CD \\WORK");
  // The program runs in the folder chosen with CD, not in the one that holds the script. The
  // expected path is made canonical so that links in the temporary path do not matter.
  EXPECT_EQ(Lines("\\BIN\\WHERE.SH"), (Rows{fs::canonical(root / "work").string()}));
}

TEST_F(ExternalPrograms, ExitStatusIsTheErrorLevel) {
  Shell("\\BIN\\STATUS.SH 3");
  EXPECT_EQ(status, 3);
  Shell("\\BIN\\STATUS.SH 0");
  EXPECT_EQ(status, 0);
}

// A host program may change any folder: within one operation (a press, a launch), what was
// listed before it runs is listed again afterwards.
TEST_F(ExternalPrograms, AFileAProgramMadeIsSeenWithinTheSameOperation) {
  MakeExecutable(root.Write("bin/make.sh", "#!/bin/sh\necho made > made.txt\n"));
  const Dos::ListingScope operation(pc.dos);
  Shell("CD \\WORK");
  EXPECT_FALSE(pc.dos.Exists("MADE.TXT"));
  Shell("\\BIN\\MAKE.SH");
  EXPECT_TRUE(pc.dos.Exists("MADE.TXT"));
}

TEST_F(ExternalPrograms, StandardInputIsEmpty) {
  // cat reaches the end of its input at once. If it waited for keys, "end" would never appear.
  EXPECT_EQ(Lines("\\BIN\\STDIN.SH"), (Rows{"end"}));
}

TEST_F(ExternalPrograms, RedirectionTakesStandardOutputOnly) {
  EXPECT_EQ(Lines("\\BIN\\HELLO x > OUT.TXT"), (Rows{"oops"}));  // errors stay on the screen
  EXPECT_EQ(root.Read("OUT.TXT"), "hello x|\n");  // the program's bytes as it wrote them
  Shell("\\BIN\\HELLO y>>OUT.TXT");
  EXPECT_EQ(root.Read("OUT.TXT"), "hello x|\nhello y|\n");
}

TEST_F(ExternalPrograms, ACopiedHostBinaryRuns) {
  fs::copy_file("/bin/echo", root / "bin/echo2");
  MakeExecutable(root / "bin/echo2");
  EXPECT_EQ(Lines("\\BIN\\ECHO2 one two"), (Rows{"one two"}));
  // The extension alone does not make a DOS program: this copy of a host binary is named .EXE and
  // still runs natively, and it is found when typed without the extension.
  fs::copy_file("/bin/echo", root / "bin/ECHO3.EXE");
  MakeExecutable(root / "bin/ECHO3.EXE");
  Shell("CD BIN");
  EXPECT_EQ(Lines("echo3 found by extension"), (Rows{"found by extension"}));
}

TEST_F(ExternalPrograms, WhatCannotRunIsABadCommand) {
  root.Write("bin/plain", "#!/bin/sh\necho no exec bit\n");
  // The three lines stand for a script without the execute bit, an executable text without "#!",
  // and a folder. The second shows that no shell steps in to interpret the file.
  for (const char* line : {"\\BIN\\PLAIN", "\\BIN\\NOSHEBANG.SH", "\\BIN"}) {
    EXPECT_EQ(Lines(line), (Rows{"Bad command or file name"})) << line;
  }
}

TEST_F(ExternalPrograms, DosProgramsNeedAnEmulator) {
  // The length is given because the text ends in a zero byte, which a plain C string would drop.
  root.Write("desk/game.exe", std::string("MZ\x90\x00", 4));
  EXPECT_EQ(Lines("\\DESK\\GAME.EXE"), (Rows{"Bad command or file name"}));
  // The emulator notes its command line in a file; what it prints itself goes to velm's
  // standard error, never onto the screen.
  const fs::path emulator =
      root.Write("emu.sh",
                 "#!/bin/sh\necho \"emulating $*\" > \"$(dirname \"$0\")/emulated.txt\"\n"
                 "echo emulator output\necho emulator error >&2\n");
  MakeExecutable(emulator);
  // The program's host path replaces {}, and the typed arguments go to the very end, after -exit.
  // Without {} the path is appended to the command, as the second run shows.
  pc.options.dosEmulator = emulator.string() + " -run {} -exit";
  EXPECT_EQ(Lines("C:\\\\desk\\GAME.EXE arg"), Rows{});
  EXPECT_EQ(root.Read("emulated.txt"),
            "emulating -run " + fs::canonical(root / "desk/game.exe").string() + " -exit arg\n");
  pc.options.dosEmulator = emulator.string();
  EXPECT_EQ(Lines("\\DESK\\GAME"), Rows{});
  EXPECT_EQ(root.Read("emulated.txt"),
            "emulating " + fs::canonical(root / "desk/game.exe").string() + "\n");
}

TEST(EmulatorCommand, PlacesTheProgram) {
  EXPECT_EQ(EmulatorCommand("dosbox -exit", "/d/GAME.EXE", {"a"}),
            (Rows{"dosbox", "-exit", "/d/GAME.EXE", "a"}));
  EXPECT_EQ(EmulatorCommand("emu {} --fast", "/d/X.COM", {}), (Rows{"emu", "/d/X.COM", "--fast"}));
}

// Counts the polls that reach the front end while a program runs.
class CountingHost : public Host {
 public:
  void Poll(Pc&) override { ++polls; }
  void Wait(Pc&, double, bool) override {}
  int polls = 0;
};

TEST_F(ExternalPrograms, ThePcIsPolledWhileAProgramRuns) {
  MakeExecutable(root.Write("bin/slow.sh", "#!/bin/sh\nsleep 0.2\necho done\n"));
  CountingHost host;
  // The PC belongs to the fixture and outlives this local object, so the pointer is cleared before
  // the test ends.
  pc.host = &host;
  EXPECT_EQ(Lines("\\BIN\\SLOW.SH"), (Rows{"done"}));
  pc.host = nullptr;
  // A run of 0.2 s gives roughly 200 polls, so the limit of 20 leaves room for a slow machine.
  EXPECT_GT(host.polls, 20);  // about one a millisecond
}

// A front end that ends the program while a command runs: the child must not be left behind.
class ClosingHost : public Host {
 public:
  void Poll(Pc&) override {
    if (++polls == 300) throw ProgramEnd{0, ""};  // about 0.3 s in
  }
  void Wait(Pc&, double, bool) override {}
  int polls = 0;
};

TEST_F(ExternalPrograms, AnEndedProgramTakesItsChildAlong) {
  // exec replaces the shell without changing its process number, so pid.txt names the sleeping
  // process itself.
  MakeExecutable(root.Write("bin/forever.sh", "#!/bin/sh\necho $$ > pid.txt\nexec sleep 30\n"));
  ClosingHost host;
  pc.host = &host;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(Shell("\\BIN\\FOREVER.SH"), ProgramEnd);
  pc.host = nullptr;
  // The script would sleep for 30 s, so finishing within 10 shows that the child was not simply
  // waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  const std::string pid = root.Read("pid.txt");
  ASSERT_FALSE(pid.empty());
  // On Linux a killed child keeps its /proc entry until its parent has waited for it, so this
  // checks that the child was both ended and collected.
  EXPECT_FALSE(fs::exists("/proc/" + pid.substr(0, pid.find('\n'))));
}

}  // namespace
}  // namespace velm
