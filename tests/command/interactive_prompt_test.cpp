// The interactive prompt of RunCommandLine(""): keys from the BIOS buffer, echo, editing, EXIT.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "command/command_fixture.h"
#include "platform/devices/keyboard.h"
#include "platform/host.h"
#include "platform/program_end.h"

namespace velm {
namespace {

using testing::CommandFixture;

// Types the keys of a script one at a time whenever the program waits for a key.
class TypingHost : public Host {
 public:
  explicit TypingHost(std::string keys) {
    for (const char c : keys) pending.emplace_back(1, c);
  }
  void Poll(Pc&) override {}
  void Wait(Pc& pc, double, bool) override {
    ++waits;
    if (pending.empty()) throw ProgramEnd{3, "out of keys"};
    if (beforeKey) beforeKey(pending.size());
    pc.TypeKey(pending.front());
    pending.pop_front();
  }
  std::deque<std::string> pending;
  int waits = 0;
  std::function<void(size_t)> beforeKey;  // given the number of keys still to type
};

class Prompt : public ::testing::Test, public CommandFixture {
 protected:
  Prompt() {
    root.Folder("desk");
    root.Write("desk/a.txt", "text of a\r\n");
  }
  std::string Type(const std::string& keys, std::function<void(size_t)> beforeKey = {}) {
    TypingHost host(keys);
    host.beforeKey = std::move(beforeKey);
    pc.host = &host;
    transcript.clear();
    status = RunCommandLine(pc, "");
    pc.host = nullptr;
    return transcript;
  }
};

TEST_F(Prompt, RunsLinesUntilExit) {
  EXPECT_EQ(Type("ECHO hi\rCD DESK\rEXIT\r"),
            "C:\\>ECHO hi\nhi\n\nC:\\>CD DESK\n\nC:\\DESK>EXIT\n");
  EXPECT_EQ(pc.dos.CurrentDirectory(0), "DESK");  // the prompt's CD stays
  EXPECT_EQ(pc.vga.TextRow(1).substr(0, 11), "C:\\>ECHO hi");
  EXPECT_EQ(pc.vga.TextRow(2).substr(0, 2), "hi");
  EXPECT_EQ(pc.vga.TextRow(6).substr(0, 13), "C:\\DESK>EXIT ");
}

TEST_F(Prompt, EmptyLinesJustPromptAgain) {
  EXPECT_EQ(Type("\r\rexit\r"), "C:\\>\nC:\\>\nC:\\>exit\n");
}

TEST_F(Prompt, BackspaceAndEscapeEdit) {
  EXPECT_EQ(Type("ECHX\bO ok\rTYPO\x1b"
                 "EXIT\r"),
            "C:\\>ECHO ok\nok\n\nC:\\>EXIT\n");
  // The screen shows the edited line, not what was typed over.
  EXPECT_EQ(pc.vga.TextRow(1).substr(0, 12), "C:\\>ECHO ok ");
  EXPECT_EQ(pc.vga.TextRow(4).substr(0, 10), "C:\\>EXIT  ");
  EXPECT_EQ(Type("\b\b\bEXIT\r"), "C:\\>EXIT\n");  // backspace on an empty line does nothing
}

// Ctrl+Z at the prompt shows "^Z" and ends the line's text, as it ends a file DOS reads: what
// follows it up to Enter is not part of the command, and "^Z" alone is an empty line. Backspace
// takes both cells of its "^Z" off the screen.
struct CtrlZCase {
  const char* keys;
  const char* transcript;
  const char* firstRow;
};

TEST_F(Prompt, CtrlZShowsAsDosShowsItAndEndsTheLinesText) {
  const CtrlZCase cases[] = {
      {"\x1A\rEXIT\r", "C:\\>^Z\nC:\\>EXIT\n", "C:\\>^Z "},
      {"ECHO hi\x1Athere\rEXIT\r", "C:\\>ECHO hi^Zthere\nhi\n\nC:\\>EXIT\n",
       "C:\\>ECHO hi^Zthere "},
      {"ECHO a\x1A\b\bb\rEXIT\r", "C:\\>ECHO b\nb\n\nC:\\>EXIT\n", "C:\\>ECHO b    "},
      {"ECHO a\x1A\x1Bq\x1A\rEXIT\r", "C:\\>q^Z\nBad command or file name\n\nC:\\>EXIT\n",
       "C:\\>q^Z       "},
  };
  for (const CtrlZCase& c : cases) {
    SCOPED_TRACE(c.keys);
    pc.vga.SetScreenMode(0);
    EXPECT_EQ(Type(c.keys), c.transcript);
    EXPECT_EQ(pc.vga.TextRow(1).substr(0, std::string(c.firstRow).size()), c.firstRow);
  }
}

TEST_F(Prompt, ExtendedKeysAreIgnored) {
  TypingHost host("");
  for (const std::string& key :
       {ExtendedKey(scan::kUp), std::string("E"), ExtendedKey(scan::kLeft), std::string("X"),
        std::string("I"), std::string("T"), std::string("\r")}) {
    host.pending.push_back(key);
  }
  pc.host = &host;
  RunCommandLine(pc, "");
  pc.host = nullptr;
  EXPECT_EQ(transcript, "C:\\>EXIT\n");
}

TEST_F(Prompt, EchoOffHidesThePromptAndClsSkipsTheBlankLine) {
  EXPECT_EQ(Type("ECHO OFF\rECHO\rECHO ON\rCLS\rEXIT\r"),
            "C:\\>ECHO OFF\nECHO\nECHO is off\nECHO ON\n\nC:\\>CLS\nC:\\>EXIT\n");
  EXPECT_EQ(pc.vga.TextRow(1).substr(0, 9), "C:\\>EXIT ");  // CLS cleared the screen
}

TEST_F(Prompt, LineLengthIsLimitedWhileTyping) {
  std::string keys = "ECHO ";
  keys += std::string(130, 'z');
  keys += "\rEXIT\r";
  const std::string shown = Type(keys);
  EXPECT_NE(shown.find("C:\\>ECHO " + std::string(119, 'z') + "\n"), std::string::npos);
  EXPECT_EQ(shown.find(std::string(120, 'z')), std::string::npos);
}

TEST_F(Prompt, TheInterpreterCanBeStartedFromThePrompt) {
  EXPECT_EQ(Type("COMMAND\rEXIT\rEXIT\r"), "C:\\>COMMAND\nC:\\>EXIT\n\nC:\\>EXIT\n");
}

// A line typed at a prompt started by a command line comes any time after the one before: the
// folders are listed again for it. The second TYPE found no file made meanwhile (by another
// program of the host), which DIR showed.
TEST_F(Prompt, ALineAtAPromptOfACommandLineSeesFilesMadeSinceTheLastLine) {
  const std::string keys = "TYPE DESK\\A.TXT\rTYPE DESK\\B.TXT\rEXIT\r";
  const std::string shown = Type("COMMAND\r" + keys + "EXIT\r", [&](size_t left) {
    if (left == std::string("TYPE DESK\\B.TXT\rEXIT\rEXIT\r").size()) {
      root.Write("desk/b.txt", "text of b\r\n");
    }
  });
  EXPECT_NE(shown.find("text of a"), std::string::npos) << shown;
  EXPECT_NE(shown.find("text of b"), std::string::npos) << shown;
}

TEST_F(Prompt, WithNoOneTypingTheWaitIsTheFrontEndsToEnd) {
  // Headless without keys the front end ends the run (here: the virtual clock's verdict).
  EXPECT_THROW(RunCommandLine(pc, ""), ProgramEnd);
  EXPECT_EQ(transcript, "C:\\>");
}

}  // namespace
}  // namespace velm
