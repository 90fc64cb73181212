// Drives, current directories and the DOS path rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/dos/dos.h"
#include "platform/program_end.h"
#include "support/temp_folder.h"

namespace velm {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Checks how the DOS layer turns drive letters, current directories and 8.3 names into files of a
// host folder. Every test starts from a fresh temporary folder mapped as C:, goes through the DOS
// calls, and compares the result with DOS-style paths or with the files really on the host. Each
// drive keeps its own current directory, so the order of directory and drive changes within a test
// matters. Further host files, links or a second drive are added where a test needs them.
std::string Text(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

class DosPaths : public ::testing::Test {
 protected:
  DosPaths() {
    root.Write("velm.ini", "12\r\n");
    root.Write("desk/Game.exe", "MZ");
    root.Write("desk/longfilename.text", "long");
    root.Write("desk/sub/inner.txt", "inner");
    root.Folder("tmp");
    dos.MapDrive('C', root.path());
  }
  // Declared before the DOS object, so it is destroyed after it: the mapped folder outlives the
  // drive that uses it.
  TempFolder root;
  Dos dos;
};

TEST_F(DosPaths, FirstMappedDriveIsCurrentAndStartsAtItsRoot) {
  // Drives are counted from 0 here, so C: is 2. CurrentDirectory counts from 1 and keeps 0 for the
  // current drive, so there C: is 3 and D: is 4.
  EXPECT_EQ(dos.CurrentDrive(), 2);
  EXPECT_EQ(dos.CurrentDirectory(0), "");
  EXPECT_EQ(dos.CurrentDirectory(3), "");
  EXPECT_EQ(dos.CurrentDirectory(4), std::nullopt);  // D: is not mapped
  // Z: would be 26 in this count, so 27 is past the last letter and gives no value, just like an
  // unmapped drive.
  EXPECT_EQ(dos.CurrentDirectory(27), std::nullopt);
  EXPECT_TRUE(dos.DriveMapped('c'));
  EXPECT_FALSE(dos.DriveMapped('D'));
  EXPECT_FALSE(dos.SetCurrentDrive(3));
  EXPECT_EQ(dos.CurrentDrive(), 2);
}

TEST_F(DosPaths, ChangeDirectoryForms) {
  TempFolder other;
  other.Folder("apps/velm");
  dos.MapDrive('D', other.path());
  EXPECT_EQ(dos.CurrentDrive(), 2);  // only the first mapped drive becomes current

  dos.ChangeDirectory("desk");
  EXPECT_EQ(dos.CurrentDirectory(0), "DESK");
  dos.ChangeDirectory("SUB");
  EXPECT_EQ(dos.CurrentDirectory(0), "DESK\\SUB");
  dos.ChangeDirectory("..");
  EXPECT_EQ(dos.CurrentDirectory(0), "DESK");
  dos.ChangeDirectory("\\");
  EXPECT_EQ(dos.CurrentDirectory(0), "");
  // The dots are resolved before the directory is stored: DESK\SUB, back up to DESK, and the
  // single dot changes nothing.
  dos.ChangeDirectory("C:\\DESK\\SUB\\..\\.");
  EXPECT_EQ(dos.CurrentDirectory(0), "DESK");
  dos.ChangeDirectory("/tmp");
  EXPECT_EQ(dos.CurrentDirectory(0), "TMP");

  // A drive letter changes that drive's directory, not the current drive.
  dos.ChangeDirectory("D:\\APPS\\VELM");
  EXPECT_EQ(dos.CurrentDrive(), 2);
  EXPECT_EQ(dos.CurrentDirectory(4), "APPS\\VELM");
  EXPECT_EQ(dos.CurrentDirectory(0), "TMP");
  // With no backslash after the colon, the path starts from D:'s own directory, APPS\VELM,
  // although C: is current.
  dos.ChangeDirectory("D:..");
  EXPECT_EQ(dos.CurrentDirectory(4), "APPS");

  ASSERT_TRUE(dos.SetCurrentDrive(3));
  EXPECT_EQ(dos.CurrentDirectory(0), "APPS");
  EXPECT_EQ(dos.FullPath("VELM"), "D:\\APPS\\VELM");
  // A bare drive letter stands for that drive's current directory, not its root; C: still
  // remembers TMP.
  EXPECT_EQ(dos.FullPath("C:"), "C:\\TMP");
}

TEST_F(DosPaths, ChangeDirectoryRefusesWhatIsNoFolder) {
  dos.ChangeDirectory("desk");
  // Three ways to fail: a missing name, a file where a folder is needed, and a missing folder in
  // the middle of the path.
  for (const char* path : {"NOPE", "\\VELM.INI", "C:\\DESK\\NOPE\\SUB"}) {
    try {
      dos.ChangeDirectory(path);
      ADD_FAILURE() << path;
    } catch (const DosError& error) {
      EXPECT_STREQ(error.what(), "Path not found") << path;
    }
  }
  // A refused change leaves the earlier directory in place.
  EXPECT_EQ(dos.CurrentDirectory(0), "DESK");
  EXPECT_THROW(dos.ChangeDirectory("Q:\\"), DosError);
}

TEST_F(DosPaths, NeverAboveTheRoot) {
  dos.ChangeDirectory("..\\..\\..");
  EXPECT_EQ(dos.CurrentDirectory(0), "");
  EXPECT_EQ(dos.FullPath("..\\..\\velm.ini"), "C:\\VELM.INI");
  EXPECT_EQ(Text(dos.ReadFile("\\..\\..\\velm.ini")), "12\r\n");
  // Whatever ".." there are, the host folder above the drive stays out of reach.
  const std::string outside = root.path().filename().string();
  // If ".." could climb to the host parent, this path would come back down into the same folder
  // and find velm.ini.
  EXPECT_FALSE(dos.Exists("..\\" + outside + "\\VELM.INI"));
  EXPECT_EQ(dos.HostPath("\\..\\..\\velm.ini", true), fs::canonical(root / "velm.ini"));
}

TEST_F(DosPaths, RunsOfBackslashesCountAsOne) {
  // CurrentDirPath in a root directory is "C:\", and the shell appends "\velm.ini" to it.
  EXPECT_EQ(Text(dos.ReadFile("C:\\\\velm.ini")), "12\r\n");
  // After C++ escaping these are runs of three, two and three backslashes.
  EXPECT_EQ(Text(dos.ReadFile("C:\\\\\\desk\\\\sub\\\\\\inner.txt")), "inner");
  EXPECT_EQ(Text(dos.ReadFile("C://desk/sub//inner.txt")), "inner");
  EXPECT_EQ(dos.FullPath("C:\\\\desk\\\\"), "C:\\DESK");
}

TEST_F(DosPaths, NamesMatchWhateverTheirCase) {
  for (const char* path : {"\\VELM.INI", "\\velm.ini", "\\Velm.Ini", "c:\\VeLm.iNi"}) {
    EXPECT_TRUE(dos.Exists(path)) << path;
    EXPECT_EQ(dos.HostPath(path, true).filename(), "velm.ini") << path;
  }
  EXPECT_EQ(Text(dos.ReadFile("\\DESK\\game.EXE")), "MZ");
}

TEST_F(DosPaths, AliasOpensTheSameFileAsTheHostName) {
  EXPECT_EQ(Text(dos.ReadFile("\\DESK\\LONGFI~1.TEX")), "long");
  EXPECT_EQ(dos.HostPath("\\desk\\longfi~1.tex", true).filename(), "longfilename.text");
  // The long name itself is cut to 8.3 as DOS cuts it, and that name does not exist.
  EXPECT_FALSE(dos.Exists("\\DESK\\longfilename.text"));
  // Writing through the alias must reach the existing host file, not create a second one named
  // LONGFI~1.TEX.
  dos.WriteFile("\\DESK\\LONGFI~1.TEX", std::string_view("changed"));
  EXPECT_EQ(root.Read("desk/longfilename.text"), "changed");
}

TEST_F(DosPaths, AliasesAreNumberedInSortedHostOrder) {
  root.Write("names/Report-2024-final.txt", "b");
  root.Write("names/Report-2024-draft.txt", "a");
  root.Write("names/REPORT~1.TXT", "fits");  // a host name that is itself a valid 8.3 name
  root.Write("names/a.txt", "lower");
  root.Write("names/A.TXT", "upper");  // same DOS name: the first in host order keeps it
  const std::vector<DosEntry> entries = dos.List("\\NAMES", "*.*");
  std::map<std::string, std::string> byName;
  // A name missing from the listing reads as an empty string below, so its check fails without
  // stopping the others.
  for (const DosEntry& entry : entries) byName[entry.name] = entry.host.filename().string();
  EXPECT_EQ(byName["REPORT~1.TXT"], "REPORT~1.TXT");
  // The host file REPORT~1.TXT already holds number 1, so the long names take 2 and 3, draft
  // before final.
  EXPECT_EQ(byName["REPORT~2.TXT"], "Report-2024-draft.txt");
  EXPECT_EQ(byName["REPORT~3.TXT"], "Report-2024-final.txt");
  EXPECT_EQ(byName["A.TXT"], "A.TXT");
  EXPECT_EQ(byName["A~1.TXT"], "a.txt");
  // Counted on the list, not the map, since two entries with the same DOS name would merge in the
  // map. Needs a host file system that tells a.txt from A.TXT.
  EXPECT_EQ(entries.size(), 5u);
  EXPECT_EQ(Text(dos.ReadFile("\\NAMES\\A~1.TXT")), "lower");
}

TEST_F(DosPaths, NewFilesGetTheirDosNameInUpperCase) {
  dos.WriteFile("\\tmp\\new.txt", std::string_view("x"));
  EXPECT_TRUE(root.Has("tmp/NEW.TXT"));
  dos.WriteFile("\\tmp\\averylongname.textfile", std::string_view("y"));
  // A new long name is simply cut to eight and three characters; no ~1 alias is made for it.
  EXPECT_TRUE(root.Has("tmp/AVERYLON.TEX"));
  EXPECT_EQ(dos.FullPath("\\tmp\\new.txt"), "C:\\TMP\\NEW.TXT");
}

TEST_F(DosPaths, LinksLeadingOutsideTheDriveAreNotThere) {
  TempFolder outside;
  outside.Write("secret.txt", "secret");
  fs::create_symlink(outside / "secret.txt", root / "desk/escape.txt");
  fs::create_directory_symlink(outside.path(), root / "desk/out");
  fs::create_symlink(root / "velm.ini", root / "desk/inside.ini");
  // The target lies inside the drive but does not exist, so the link is hidden for that reason
  // alone.
  fs::create_symlink(root / "nothing", root / "desk/dangling");

  EXPECT_FALSE(dos.Exists("\\DESK\\ESCAPE.TXT"));
  EXPECT_FALSE(dos.Exists("\\DESK\\OUT\\SECRET.TXT"));
  EXPECT_FALSE(dos.Exists("\\DESK\\DANGLING"));
  EXPECT_THROW(dos.ChangeDirectory("\\DESK\\OUT"), DosError);
  EXPECT_EQ(Text(dos.ReadFile("\\DESK\\INSIDE.INI")), "12\r\n");  // a link inside is followed
  for (const DosEntry& entry : dos.List("\\DESK", "*.*")) {
    EXPECT_NE(entry.name, "ESCAPE.TXT");
    EXPECT_NE(entry.name, "OUT");
    EXPECT_NE(entry.name, "DANGLING");
  }
  // Creating a file under the name of a hidden link must not write through it.
  fs::create_symlink(outside / "planted.txt", root / "desk/LEAK.TXT");
  EXPECT_FALSE(dos.Exists("\\DESK\\LEAK.TXT"));
  // The link's target does not exist yet, so an ordinary host open for writing would follow the
  // link and create planted.txt outside the drive.
  EXPECT_THROW(dos.WriteFile("\\DESK\\LEAK.TXT", std::string_view("x")), DosError);
  EXPECT_THROW(dos.OpenBinary(255, "\\DESK\\LEAK.TXT"), DosError);
  EXPECT_FALSE(fs::exists(outside / "planted.txt"));
  EXPECT_FALSE(fs::exists(root / "nothing"));
  EXPECT_EQ(outside.Read("secret.txt"), "secret");
}

TEST_F(DosPaths, HostDotFilesAreHidden) {
  root.Write("desk/.gitattributes", "hidden");
  root.Folder("desk/.cache");
  for (const DosEntry& entry : dos.List("\\DESK", "*.*")) {
    EXPECT_EQ(entry.name.find("GITATT"), std::string::npos);
    EXPECT_EQ(entry.name.find("CACHE"), std::string::npos);
  }
  EXPECT_FALSE(dos.Exists("\\DESK\\GITATT~1"));
  // The mask matches every listed file, yet a hidden host file must survive it.
  dos.DeleteFiles("\\DESK\\*.*");
  EXPECT_TRUE(root.Has("desk/.gitattributes"));
  EXPECT_FALSE(root.Has("desk/Game.exe"));
}

TEST_F(DosPaths, CurrentHostFolderFollowsTheCurrentDirectory) {
  dos.ChangeDirectory("\\desk\\sub");
  EXPECT_EQ(dos.CurrentHostFolder(), fs::canonical(root / "desk/sub"));
  EXPECT_EQ(Text(dos.ReadFile("inner.txt")), "inner");
  EXPECT_EQ(Text(dos.ReadFile("..\\game.exe")), "MZ");
  EXPECT_EQ(Text(dos.ReadFile("C:inner.txt")), "inner");  // relative to C:'s directory
}

TEST_F(DosPaths, CurrentDirectoryStaysWithinSixtyFourBytes) {
  std::string path;
  std::string dosPath;
  for (int i = 0; i < 9; ++i) {
    path += "/FOLDER" + std::to_string(i);
    dosPath += "\\FOLDER" + std::to_string(i);
  }
  root.Folder(path.substr(1));
  // Each level is a backslash plus seven letters, so eight levels take 64 characters; the
  // directory is kept without its leading backslash, which leaves 63.
  dos.ChangeDirectory(dosPath.substr(0, 8 * 8));  // 8 levels: 63 characters
  EXPECT_EQ(dos.CurrentDirectory(0)->size(), 63u);
  // A ninth level would make 63 + 8 = 71 characters, so it is refused although the folder exists.
  EXPECT_THROW(dos.ChangeDirectory("FOLDER8"), DosError);
  EXPECT_EQ(dos.CurrentDirectory(0)->size(), 63u);
}

TEST_F(DosPaths, ListsWithMasks) {
  root.Write("desk/boot.bas", "");
  root.Write("desk/saver.BAS", "");
  std::vector<std::string> names;
  for (const DosEntry& entry : dos.List("C:\\DESK", "*.BAS")) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"BOOT.BAS", "SAVER.BAS"}));
  names.clear();
  for (const DosEntry& entry : dos.List("\\desk", "*.*")) {
    names.push_back(entry.name + (entry.directory ? "/" : ""));
  }
  // The order follows the DOS names: by host name, Game.exe with its capital would sort before
  // boot.bas.
  EXPECT_EQ(names, (std::vector<std::string>{"BOOT.BAS", "GAME.EXE", "LONGFI~1.TEX", "SAVER.BAS",
                                             "SUB/"}));
}

}  // namespace
}  // namespace velm
