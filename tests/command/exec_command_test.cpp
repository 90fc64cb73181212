// velm --exec: one line through the interpreter, the screen output to a stream.
#include "host/exec_command.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>

#include "support/temp_folder.h"

namespace velm {
namespace {

using testing::TempFolder;

// One stream serves three runs, so it is emptied with str("") between them and each check sees
// only its own run. The result is 0 for a line that worked and 1 for an unknown command, whose
// message goes to the same stream.
TEST(ExecCommand, PrintsWhatTheLineShowed) {
  TempFolder root;
  root.Write("desk/a.txt", "abc");
  std::ostringstream out;
  EXPECT_EQ(ExecCommand(root.path().string(), "ECHO hello", out), 0);
  EXPECT_EQ(out.str(), "hello\n");

  out.str("");
  EXPECT_EQ(ExecCommand(root.path().string(), "DIR C:\\DESK\\*.*", out), 0);
  EXPECT_NE(out.str().find("\n Directory of C:\\DESK\n"), std::string::npos);
  // The leading newline pins the entry to the start of a row. The extension begins nine columns
  // in, and 3 is the byte count of "abc".
  EXPECT_NE(out.str().find("\nA        TXT             3 "), std::string::npos);

  out.str("");
  EXPECT_EQ(ExecCommand(root.path().string(), "NOPE", out), 1);
  EXPECT_EQ(out.str(), "Bad command or file name\n");
}

// The screen's code page 437 characters reach the terminal as UTF-8.
TEST(ExecCommand, TheTranscriptIsUtf8) {
  TempFolder root;
  // C9 CD BB are double-line box characters and 82 is an e with acute accent. The file's CR LF
  // comes out as a single "\n".
  root.Write("box.txt", "\xC9\xCD\xBB caf\x82\r\n");
  std::ostringstream out;
  EXPECT_EQ(ExecCommand(root.path().string(), "TYPE C:\\BOX.TXT", out), 0);
  EXPECT_EQ(out.str(), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 caf\xC3\xA9\n");
}

// Redirected text leaves the stream empty, and the file ends its line with CR LF.
TEST(ExecCommand, RedirectionWritesIntoTheRoot) {
  TempFolder root;
  std::ostringstream out;
  EXPECT_EQ(ExecCommand(root.path().string(), "ECHO saved>OUT.TXT", out), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(root.Read("OUT.TXT"), "saved\r\n");
}

TEST(ExecCommand, AnInteractiveLineWithoutKeysEnds) {
  TempFolder root;
  std::ostringstream out;
  EXPECT_NE(ExecCommand(root.path().string(), "", out), 0);
  EXPECT_EQ(out.str(), "C:\\>");
}

TEST(ExecCommand, TheProgramRunsIt) {
  TempFolder root;
  root.Write("velm.ini", "12\r\n");
  const std::string command = std::string(VELM_BINARY) + " --root " + root.path().string() +
                              " --exec 'ECHO from velm' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  std::array<char, 256> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
  // Zero from pclose means the program exited normally with code 0.
  const int status = pclose(pipe);
  EXPECT_EQ(output, "from velm\n");
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace velm
