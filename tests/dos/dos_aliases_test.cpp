// The DOS names a folder of host names gets: names that fit keep theirs, the others get
// NAME~N.EXT aliases numbered in sorted host order, passing over every name already taken.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/dos/dos.h"
#include "support/temp_folder.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path) {
  std::ofstream(path) << "x";
}

// Host name -> DOS name of every entry of the folder.
std::map<std::string, std::string> Aliases(const fs::path& folder) {
  Dos dos;
  dos.MapDrive('C', folder);
  std::map<std::string, std::string> out;
  for (const DosEntry& entry : dos.List("C:\\", "*.*")) {
    out[entry.host.filename().string()] = entry.name;
  }
  return out;
}

TEST(DosAliases, LongNamesTakeTheFirstFreeNumberInHostOrder) {
  testing::TempFolder folder;
  const char* names[] = {"longfilename.text",
                         "Longfilename.text",
                         "longfilename2.text",
                         "LONGFI~3.TEX",
                         "README.MD",
                         "readme.md",
                         "aux.txt",
                         "a.b.c.txt",
                         "NAME.",
                         "x.html",
                         "caf\xc3\xa9.txt",
                         ".hidden"};
  for (const char* name : names) Touch(folder.path() / name);
  fs::create_directory(folder.path() / "a long folder name");
  // 120 names of one stem: ~1 to ~9 keep six characters, ~10 to ~99 five, ~100 on four.
  for (int i = 0; i < 120; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "photograph_%03d.jpeg", i);
    Touch(folder.path() / name);
  }
  Touch(folder.path() / "PHOTO~12.JPE");  // a name that fits, taken before any alias

  const std::map<std::string, std::string> aliases = Aliases(folder.path());
  const std::map<std::string, std::string> expected = {
      {"LONGFI~3.TEX", "LONGFI~3.TEX"},
      {"Longfilename.text", "LONGFI~1.TEX"},
      {"longfilename.text", "LONGFI~2.TEX"},
      {"longfilename2.text", "LONGFI~4.TEX"},
      {"README.MD", "README.MD"},
      {"readme.md", "README~1.MD"},
      {"aux.txt", "AUX~1.TXT"},
      {"a.b.c.txt", "ABC~1.TXT"},
      {"NAME.", "NAME~1"},
      {"x.html", "X~1.HTM"},
      {"caf\xc3\xa9.txt", "CAF__~1.TXT"},
      {"a long folder name", "ALONGF~1"},
      {"PHOTO~12.JPE", "PHOTO~12.JPE"},
  };
  for (const auto& [host, dos] : expected) {
    ASSERT_TRUE(aliases.count(host)) << host;
    EXPECT_EQ(aliases.at(host), dos) << host;
  }
  EXPECT_FALSE(aliases.count(".hidden"));
  for (int i = 0; i < 120; ++i) {
    char host[32];
    std::snprintf(host, sizeof host, "photograph_%03d.jpeg", i);
    // The 12th would be PHOTO~12, which a name that fits took: it and the rest move up by one.
    const int n = i + 1 < 12 ? i + 1 : i + 2;
    const std::string dos = n < 10    ? "PHOTOG~" + std::to_string(n) + ".JPE"
                            : n < 100 ? "PHOTO~" + std::to_string(n) + ".JPE"
                                      : "PHOT~" + std::to_string(n) + ".JPE";
    ASSERT_TRUE(aliases.count(host)) << host;
    EXPECT_EQ(aliases.at(host), dos) << host;
  }
  EXPECT_EQ(aliases.size(), expected.size() + 120);
}

// A blank does not fit either: "C D.BAS" lists as CD~1.BAS, and both names open it.
TEST(DosAliases, AHostNameWithABlankGetsAnAliasAndStillOpensByItsName) {
  testing::TempFolder folder;
  std::ofstream(folder.path() / "C D.BAS") << "cd";
  Touch(folder.path() / "C.BAS");
  EXPECT_EQ(Aliases(folder.path()),
            (std::map<std::string, std::string>{{"C D.BAS", "CD~1.BAS"}, {"C.BAS", "C.BAS"}}));
  Dos dos;
  dos.MapDrive('C', folder.path());
  EXPECT_EQ(dos.ReadFile("C:\\CD~1.BAS"), (std::vector<uint8_t>{'c', 'd'}));
  EXPECT_EQ(dos.ReadFile("C:\\c d.bas"), (std::vector<uint8_t>{'c', 'd'}));
  EXPECT_EQ(dos.HostPath("C:\\C D.BAS", true), folder.path() / "C D.BAS");
}

}  // namespace
}  // namespace velm
