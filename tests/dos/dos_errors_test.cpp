// Every DOS message, each from a real failing call.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/dos/dos.h"
#include "platform/program_end.h"
#include "support/temp_folder.h"

namespace velm {
namespace {

using testing::TempFolder;

// One row: a label for failure output, the calls to make on a newly mapped Dos, and the text
// expected. The first table compares that text with what(), the second with the longer Report().
struct FailingCall {
  const char* what;
  std::function<void(Dos&)> call;
  const char* message;
};

// Rows share the host folder but not the Dos, so files that a failing row leaves open can't
// disturb the next.
TEST(DosErrors, EachFailingCallReportsItsDosMessage) {
  TempFolder root;
  root.Write("a.txt", "only line\r\n");
  root.Write("desk/b.txt", "b");
  testing::MakeReadOnly(root.Write("locked.txt", "locked"));
  const FailingCall calls[] = {
      {"open a missing file", [](Dos& d) { d.OpenInput(1, "\\NOPE.TXT"); }, "File not found"},
      {"read a missing file", [](Dos& d) { d.ReadFile("NOPE.BSV"); }, "File not found"},
      {"open in a missing folder", [](Dos& d) { d.OpenInput(1, "\\NOPE\\A.TXT"); },
       "Path not found"},
      {"create in a missing folder", [](Dos& d) { d.OpenOutput(1, "\\NOPE\\A.TXT"); },
       "Path not found"},
      {"a file used as a folder", [](Dos& d) { d.OpenInput(1, "\\A.TXT\\B.TXT"); },
       "Path not found"},
      {"list a missing folder", [](Dos& d) { d.List("\\NOPE", "*.*"); }, "Path not found"},
      {"read past the end",
       [](Dos& d) {
         // a.txt holds one line: the first read takes it, the second is the one that must fail.
         d.OpenInput(1, "A.TXT");
         d.LineInput(1);
         d.LineInput(1);
       },
       "Input past end of file"},
      {"item past the end",
       [](Dos& d) {
         // Without a comma the whole line is a single item, so the second call is already past the
         // end.
         d.OpenInput(1, "A.TXT");
         d.InputItem(1);
         d.InputItem(1);
       },
       "Input past end of file"},
      {"invalid characters", [](Dos& d) { d.OpenOutput(1, "A|B.TXT"); }, "Bad file name"},
      {"a blank first in a name", [](Dos& d) { d.OpenOutput(1, "\\ MYFILE.TXT"); },
       "Bad file name"},
      {"two dots", [](Dos& d) { d.WriteFile("A.B.C", std::string_view("x")); }, "Bad file name"},
      {"an empty name", [](Dos& d) { d.OpenInput(1, ""); }, "Bad file name"},
      {"a folder path as file name", [](Dos& d) { d.OpenOutput(1, "\\DESK\\"); }, "Bad file name"},
      {"a wildcard in an open", [](Dos& d) { d.OpenInput(1, "*.TXT"); }, "Bad file name"},
      {"number 0", [](Dos& d) { d.OpenInput(0, "A.TXT"); }, "Bad file number"},
      {"number 256", [](Dos& d) { d.OpenBinary(256, "A.TXT"); }, "Bad file number"},
      {"a number not open", [](Dos& d) { d.LineInput(5); }, "Bad file number"},
      {"eof of a number not open", [](Dos& d) { d.Eof(9); }, "Bad file number"},
      {"bytes of a number not open", [](Dos& d) { d.ReadBytes(255, 4); }, "Bad file number"},
      {"close number 300", [](Dos& d) { d.Close(300); }, "Bad file number"},
      {"a number in use",
       [](Dos& d) {
         d.OpenInput(1, "A.TXT");
         // A different file, so the clash is over number 1 itself; it gives the same message as a
         // clash over a file.
         d.OpenInput(1, "DESK\\B.TXT");
       },
       "File already open"},
      {"writing a file being read",
       [](Dos& d) {
         d.OpenInput(1, "A.TXT");
         // The case differs on purpose: two spellings of a name must be recognised as one open
         // file.
         d.OpenOutput(2, "a.txt");
       },
       "File already open"},
      {"reading a file being written",
       [](Dos& d) {
         // OpenOutput creates NEW.TXT at once, so the second open finds the file and fails because
         // it is in use, not because it is missing.
         d.OpenOutput(1, "NEW.TXT");
         d.OpenInput(2, "NEW.TXT");
       },
       "File already open"},
      {"writing a read-only file", [](Dos& d) { d.OpenOutput(1, "LOCKED.TXT"); },
       "Permission denied"},
      {"appending to a read-only file",
       [](Dos& d) { d.AppendFile("LOCKED.TXT", std::string_view("x")); }, "Permission denied"},
      {"deleting a read-only file", [](Dos& d) { d.DeleteFiles("LOCKED.TXT"); },
       "Permission denied"},
      {"an unmapped drive", [](Dos& d) { d.OpenInput(1, "D:\\A.TXT"); }, "Disk not ready"},
      {"cd to an unmapped drive", [](Dos& d) { d.ChangeDirectory("E:\\"); }, "Disk not ready"},
      {"a folder opened as a file", [](Dos& d) { d.OpenInput(1, "DESK"); },
       "Path/File access error"},
  };
  for (const FailingCall& c : calls) {
    Dos dos;
    dos.MapDrive('C', root.path());
    try {
      c.call(dos);
      // Records the failure and goes on, so one bad row doesn't hide the others; FAIL would leave
      // the test.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const DosError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.what;
    }
  }
  // An open for output truncates, so the refusal must come before the file is touched. The
  // contents prove that for the open, the append and the delete together.
  EXPECT_EQ(root.Read("locked.txt"), "locked");
}

// The report for the host terminal: what was being done, with which DOS path (names as they
// were given, doubled separators as DOS reads them), and the unchanged DOS message.
TEST(DosErrors, ReportsSayWhatWasBeingDoneAndWithWhichPath) {
  TempFolder root;
  root.Write("a.txt", "only line\r\n");
  root.Folder("gfx");
  root.Folder("desk");
  const FailingCall calls[] = {
      {"opening a missing file", [](Dos& d) { d.OpenInput(1, "C:\\\\gfx\\walpaper.bmp"); },
       "opening C:\\gfx\\walpaper.bmp: File not found"},
      {"opening in a missing folder", [](Dos& d) { d.OpenInput(1, "C:\\img\\x.bmp"); },
       "opening C:\\img\\x.bmp: Path not found"},
      {"an empty name", [](Dos& d) { d.OpenBinary(255, "C:\\gfx\\"); },
       "opening C:\\gfx\\: Bad file name"},
      {"relative to the current directory",
       [](Dos& d) {
         d.ChangeDirectory("DESK");
         d.OpenInput(1, "..\\gfx\\Nope.Txt");
       },
       "opening C:\\gfx\\Nope.Txt: File not found"},
      {"reading past the end",
       [](Dos& d) {
         d.OpenInput(1, "a.txt");
         d.LineInput(1);
         d.LineInput(1);
       },
       "reading C:\\a.txt: Input past end of file"},
      {"a number not open", [](Dos& d) { d.LineInput(5); },
       "reading file number 5: Bad file number"},
      {"deleting in a missing folder", [](Dos& d) { d.DeleteFiles("C:\\tmp\\*.*"); },
       "deleting C:\\tmp\\*.*: Path not found"},
      {"changing to a missing folder", [](Dos& d) { d.ChangeDirectory("\\nowhere"); },
       "changing to C:\\nowhere: Path not found"},
      {"reading a whole missing file", [](Dos& d) { d.ReadFile("gfx\\velm.bsv"); },
       "reading C:\\gfx\\velm.bsv: File not found"},
      {"writing a device that does not answer", [](Dos& d) { d.WriteFile("PRN", "x"); },
       "writing C:\\PRN: Device timeout"},
  };
  for (const FailingCall& c : calls) {
    Dos dos;
    dos.MapDrive('C', root.path());
    try {
      c.call(dos);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const DosError& error) {
      EXPECT_EQ(error.Report(), c.message) << c.what;
      // Takes what follows the last colon and blank, so "opening C:\img\x.bmp: Path not found"
      // gives "Path not found". The colon of the drive has no blank after it and doesn't count.
      EXPECT_EQ(error.Report().substr(error.Report().rfind(": ") + 2), error.what()) << c.what;
    }
  }
}

// Runs `body` in a child with its own mount namespace and a tiny tmpfs mounted on `folder`;
// the child's exit status comes back: 0 pass, 77 the set-up is not possible here.
int InPrivateTmpfs(const std::filesystem::path& folder, const char* options,
                   const std::function<int(const std::filesystem::path&)>& body) {
  // A child process is used because the mount must not touch the test process. A gtest failure
  // recorded in the child would be lost with it, so body answers with a number that becomes the
  // exit status.
  const pid_t pid = fork();
  if (pid == 0) {
    // A new mount namespace needs privileges that many machines and containers don't give; the
    // tests then skip instead of failing.
    if (unshare(CLONE_NEWNS) != 0) _exit(77);
    // Mounts are often shared between namespaces. Making the whole tree private first keeps the
    // tmpfs below from showing up in the parent.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options) != 0) _exit(77);
    // _exit rather than return: otherwise the child would carry on as a second copy of the test
    // run, and exit would run the handlers inherited from the parent.
    _exit(body(folder));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // 99 means that the child didn't end by itself, for example because a signal killed it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// Gives a number instead of a gtest check, so that it can travel as an exit status: 0 the expected
// message, 1 another DOS message, 2 no error.
int ExpectMessage(const std::function<void()>& call, const char* message) {
  try {
    call();
  } catch (const DosError& error) {
    return std::strcmp(error.what(), message) == 0 ? 0 : 1;
  }
  return 2;
}

TEST(DosErrors, AFullDiskIsDiskFull) {
  TempFolder root;
  const int status = InPrivateTmpfs(root.path(), "size=64k", [](const std::filesystem::path& at) {
    Dos dos;
    dos.MapDrive('C', at);
    // 1000 blocks of 4096 bytes are 4,096,000, while 64k has room for 16. The loop runs far past
    // the limit so that the error shows up even if written data is held back for a while.
    const std::string block(4096, 'x');
    return ExpectMessage(
        [&] {
          dos.OpenOutput(1, "BIG.TXT");
          for (int i = 0; i < 1000; ++i) dos.Write(1, block);
        },
        "Disk full");
  });
  if (status == 77) GTEST_SKIP() << "no private tmpfs can be mounted here";
  EXPECT_EQ(status, 0);
}

// A read-only file system refuses even where the files' own permissions would allow writing.
// Creating, rewriting and deleting must all report it alike.
TEST(DosErrors, AReadOnlyFileSystemIsPermissionDenied) {
  TempFolder root;
  const int status = InPrivateTmpfs(root.path(), "size=64k", [](const std::filesystem::path& at) {
    { std::ofstream(at / "OLD.TXT") << "old"; }
    // A read-only remount is refused while a file on it is open for writing; the braces above
    // close the stream first.
    if (mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return 77;
    Dos dos;
    dos.MapDrive('C', at);
    const int created = ExpectMessage([&] { dos.OpenOutput(1, "NEW.TXT"); }, "Permission denied");
    const int rewritten = ExpectMessage([&] { dos.WriteFile("OLD.TXT", std::string_view("x")); },
                                        "Permission denied");
    const int deleted = ExpectMessage([&] { dos.DeleteFiles("*.*"); }, "Permission denied");
    // One decimal digit a check, each 0 to 2: a rewrite that raised no error gives 20. The largest
    // sum, 222, fits an exit status, and no sum can be 77 or 99.
    return created * 100 + rewritten * 10 + deleted;
  });
  if (status == 77) GTEST_SKIP() << "no private tmpfs can be mounted here";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace velm
