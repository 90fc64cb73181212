// The reserved device names: devices in every folder, with or without extension, never host
// files; what writing to and reading from each gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "support/temp_folder.h"

namespace velm {
namespace {

using testing::TempFolder;

// Types its keys one at a time whenever the program waits for one.
class KeysHost : public Host {
 public:
  // One key a character of `keys`.
  explicit KeysHost(const std::string& keys) {
    // Builds a string of one character for each key, so "ab" becomes the two keys "a" and "b".
    for (const char c : keys) keys_.emplace_back(1, c);
  }
  // Takes whole key strings, needed for extended keys, which can't be given as one character of a
  // string.
  explicit KeysHost(std::vector<std::string> keys) : keys_(std::move(keys)) {}
  void Poll(Pc&) override {}
  // One key for each wait: the console read has to come back and wait again for the next one, as
  // with a real typist.
  void Wait(Pc& pc, double, bool) override {
    // Without this a read that wants more keys than the test supplies would wait for ever; the
    // exception ends it instead.
    if (next_ >= keys_.size()) throw ProgramEnd{3, "out of keys"};
    pc.TypeKey(keys_[next_++]);
  }

 private:
  std::vector<std::string> keys_;
  size_t next_ = 0;
};

// A Pc with one folder, desk, on drive C. What the console prints is collected in screen through
// the transcript pointer, and the host folder is listed afterwards to show that device names left
// nothing there.
class DosDevices : public ::testing::Test {
 protected:
  DosDevices() {
    root.Folder("desk");
    pc.dos.MapDrive('C', root.path());
    // The constructor body runs once all members exist, so pointing at screen, declared after pc,
    // is fine here.
    pc.transcript = &screen;
  }
  // Host entries below the root, so that a test can see no file was made.
  std::vector<std::string> HostEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
      names.push_back(std::filesystem::relative(entry.path(), root.path()).string());
    }
    return names;
  }
  // Turns a call into its DOS message, with "" for no error, so that tests can compare both
  // outcomes in one line. Exceptions other than DosError pass through.
  static std::string Failure(const std::function<void()>& call) {
    try {
      call();
    } catch (const DosError& error) {
      return error.what();
    }
    return "";
  }
  TempFolder root;
  Pc pc;
  std::string screen;
};

struct DeviceCase {
  const char* path;
  DosDeviceKind kind;
};

// The paths vary what must not matter: case, extension, folder, drive letter and a colon at the
// end. The tests for recognising, writing and reading all run over this table, so a new row is
// checked in all three.
const DeviceCase kDevicePaths[] = {
    {"NUL", DosDeviceKind::Null},
    {"nul.txt", DosDeviceKind::Null},
    {"C:\\DESK\\NUL", DosDeviceKind::Null},
    {"\\desk\\Nul.Bas", DosDeviceKind::Null},
    {"CLOCK$", DosDeviceKind::Null},
    {"clock$.dat", DosDeviceKind::Null},
    {"C:\\DESK\\Clock$:", DosDeviceKind::Null},
    {"CON", DosDeviceKind::Console},
    {"desk\\con.x", DosDeviceKind::Console},
    {"PRN", DosDeviceKind::Printer},
    {"PRN:", DosDeviceKind::Printer},
    {"LPT1", DosDeviceKind::Printer},
    {"lpt2.doc", DosDeviceKind::Printer},
    {"C:LPT3", DosDeviceKind::Printer},
    {"AUX", DosDeviceKind::Serial},
    {"COM1", DosDeviceKind::Serial},
    {"com2.txt", DosDeviceKind::Serial},
    {"C:\\DESK\\COM3:", DosDeviceKind::Serial},
    {"COM4", DosDeviceKind::Serial},
};

TEST_F(DosDevices, ReservedNamesAreDevicesInEveryFolderWithAnyExtension) {
  for (const DeviceCase& c : kDevicePaths) {
    const std::optional<DosDeviceName> device = pc.dos.DeviceAt(c.path);
    ASSERT_TRUE(device.has_value()) << c.path;
    EXPECT_EQ(device->kind, c.kind) << c.path;
    EXPECT_TRUE(pc.dos.Exists(c.path)) << c.path;
  }
  // Near misses: numbers past the last port (COM5, LPT4), names that merely begin like a device,
  // an alias (AUX~1), and CLOCK with no dollar sign or with two.
  for (const char* name :
       {"COM5", "LPT4", "NULL", "CONFIG.SYS", "PRN1", "AUX~1", "C:\\DESK", "CLOCK", "CLOCK$$"}) {
    EXPECT_FALSE(pc.dos.DeviceAt(name).has_value()) << name;
  }
  // As for a file, the folder must be there.
  EXPECT_EQ(Failure([&] { pc.dos.DeviceAt("C:\\NOPE\\NUL"); }), "Path not found");
}

TEST_F(DosDevices, WritingGoesToTheDeviceAndNeverMakesAHostFile) {
  for (const DeviceCase& c : kDevicePaths) {
    // The transcript is shared by the whole loop; without clearing, the text of an earlier console
    // row would count for this one.
    screen.clear();
    // Printers and serial ports accept the open and fail at the write, in all three ways of
    // writing tried below.
    const bool refuses = c.kind == DosDeviceKind::Printer || c.kind == DosDeviceKind::Serial;
    pc.dos.OpenOutput(3, c.path);  // opening always works
    EXPECT_EQ(Failure([&] { pc.dos.WriteLine(3, "line"); }), refuses ? "Device timeout" : "")
        << c.path;
    pc.dos.Close(3);
    EXPECT_EQ(Failure([&] { pc.dos.AppendFile(c.path, "more"); }), refuses ? "Device timeout" : "")
        << c.path;
    pc.dos.OpenBinary(255, c.path);
    // A device has no stored bytes, so its length is 0 even after the writes before.
    EXPECT_EQ(pc.dos.Length(255), 0) << c.path;
    EXPECT_EQ(Failure([&] { pc.dos.WriteBytes(255, "xy"); }), refuses ? "Device timeout" : "")
        << c.path;
    pc.dos.Close(255);
    // The three writes in order: WriteLine gives "line" and a line end, which the transcript holds
    // as a single \n, then AppendFile adds "more" and WriteBytes "xy".
    EXPECT_EQ(screen, c.kind == DosDeviceKind::Console ? "line\nmorexy" : "") << c.path;
  }
  EXPECT_EQ(HostEntries(), std::vector<std::string>{"desk"});
}

TEST_F(DosDevices, ReadingGivesWhatTheDeviceHas) {
  for (const DeviceCase& c : kDevicePaths) {
    // Reading the console waits for keys and no host is attached here; the tests with KeysHost
    // cover it.
    if (c.kind == DosDeviceKind::Console) continue;
    pc.dos.OpenInput(1, c.path);
    if (c.kind == DosDeviceKind::Serial) {
      // Nothing is attached: the line never answers.
      EXPECT_EQ(Failure([&] { pc.dos.LineInput(1); }), "Device timeout") << c.path;
      EXPECT_EQ(Failure([&] { pc.dos.ReadFile(c.path); }), "Device timeout") << c.path;
    } else {
      // NUL and the printers: an empty file.
      EXPECT_TRUE(pc.dos.Eof(1)) << c.path;
      EXPECT_EQ(Failure([&] { pc.dos.LineInput(1); }), "Input past end of file") << c.path;
      EXPECT_TRUE(pc.dos.ReadFile(c.path).empty()) << c.path;
      pc.dos.OpenBinary(255, c.path);
      // A byte read at the end gives an empty string, while the line read above throws.
      EXPECT_EQ(pc.dos.ReadBytes(255, 10), "") << c.path;
      pc.dos.Close(255);
    }
    pc.dos.Close(1);
  }
  EXPECT_EQ(HostEntries(), std::vector<std::string>{"desk"});
}

TEST_F(DosDevices, ConsoleReadsLinesTypedAtTheKeyboardUpToACtrlZ) {
  // Each \r is the Enter that hands over a line. The Ctrl+Z needs its own Enter before the console
  // takes it as the end.
  KeysHost keys("first\rsecond\r\x1a\r");
  pc.host = &keys;
  pc.dos.OpenInput(1, "CON");
  EXPECT_EQ(pc.dos.LineInput(1), "first");
  EXPECT_EQ(pc.dos.LineInput(1), "second");
  // Eof has to read ahead: the two lines are used up, so it is this call that takes the Ctrl+Z and
  // the Enter.
  EXPECT_TRUE(pc.dos.Eof(1));
  pc.dos.Close(1);
  // pc belongs to the fixture and outlives the local keys, so the pointer is taken back before
  // keys goes.
  pc.host = nullptr;
  // Typed lines are echoed, one to a row counted from 1: "first", "second", then the Ctrl+Z shown
  // as ^Z in row 3.
  EXPECT_EQ(pc.vga.TextRow(1).substr(0, 5), "first");
  EXPECT_EQ(pc.vga.TextRow(3).substr(0, 2), "^Z");
}

// F6 types the Ctrl+Z that ends the file, as DOS users expect; other extended keys type nothing.
TEST_F(DosDevices, F6EndsWhatIsTypedIntoTheConsole) {
  // kF1 + 4 is F5, which must add nothing between "a" and "b"; kF1 + 5 is F6.
  KeysHost keys(std::vector<std::string>{"a", ExtendedKey(scan::kF1 + 4), "b", "\r",
                                         ExtendedKey(scan::kF1 + 5), "\r"});
  pc.host = &keys;
  pc.dos.OpenInput(1, "CON");
  EXPECT_EQ(pc.dos.LineInput(1), "ab");
  EXPECT_TRUE(pc.dos.Eof(1));
  pc.dos.Close(1);
  pc.host = nullptr;
  EXPECT_EQ(pc.vga.TextRow(2).substr(0, 2), "^Z");
}

TEST_F(DosDevices, DeletingADeviceIsRefusedAndWildcardsNeverReachOne) {
  EXPECT_EQ(Failure([&] { pc.dos.DeleteFiles("NUL"); }), "Permission denied");
  EXPECT_EQ(Failure([&] { pc.dos.DeleteFiles("C:\\DESK\\PRN.TXT"); }), "Permission denied");
  root.Write("desk/a.txt", "a");
  // a.txt is the one file there, so the count of 1 shows that the wildcard met no device.
  EXPECT_EQ(pc.dos.DeleteFiles("C:\\DESK\\*.*"), 1);
}

TEST_F(DosDevices, HostFilesNamedLikeDevicesAreReachedThroughAnAlias) {
  // Written straight to the host, where these names are ordinary, so the files exist although DOS
  // would never create them.
  root.Write("desk/aux.txt", "host file\r\n");
  root.Write("desk/nul", "another\r\n");
  root.Write("desk/clock$", "time\r\n");
  std::vector<std::string> names;
  for (const DosEntry& entry : pc.dos.List("C:\\DESK", "*.*")) names.push_back(entry.name);
  // A device name counts as one that doesn't fit, even though it is short enough, so each gets a
  // ~1 alias: CLOCK$ plus ~1 just fills the eight characters.
  EXPECT_EQ(names, (std::vector<std::string>{"AUX~1.TXT", "CLOCK$~1", "NUL~1"}));
  pc.dos.OpenInput(1, "C:\\DESK\\AUX~1.TXT");
  EXPECT_EQ(pc.dos.LineInput(1), "host file");
  pc.dos.Close(1);
  // The plain name still means the device: AUX times out and NUL reads as empty, whatever the host
  // files hold.
  EXPECT_EQ(Failure([&] { pc.dos.ReadFile("C:\\DESK\\AUX.TXT"); }), "Device timeout");
  EXPECT_TRUE(pc.dos.ReadFile("C:\\DESK\\NUL").empty());
  pc.dos.WriteFile("C:\\DESK\\NUL", "dropped");
  // The write went to the device; had it reached the host file, its text would have changed.
  EXPECT_EQ(root.Read("desk/nul"), "another\r\n");
  pc.dos.WriteFile("C:\\DESK\\CLOCK$", "dropped");
  EXPECT_EQ(root.Read("desk/clock$"), "time\r\n");
}

}  // namespace
}  // namespace velm
