// Names with a blank inside, as programs create them through the DOS file functions.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "support/temp_folder.h"

namespace velm {
namespace {

// Blanks that end the name part are dropped, so "name .txt" becomes NAME.TXT, while a blank that
// starts the name or the extension makes the whole name invalid.
TEST(DosBlankNames, ABlankInsideANameIsKeptTrailingBlanksArePadding) {
  struct Case {
    const char* typed;
    const char* normal;  // "" = refused
  };
  const Case cases[] = {{"back 1", "BACK 1"},      {"front 5", "FRONT 5"}, {"a b.t x", "A B.T X"},
                        {"name .txt", "NAME.TXT"}, {" lead", ""},          {"x. y", ""}};
  for (const Case& c : cases) {
    const auto name = NormalizeDosName(c.typed);
    if (*c.normal == '\0') {
      EXPECT_FALSE(name.has_value()) << c.typed;
    } else {
      // An assert, since the next line dereferences the optional.
      ASSERT_TRUE(name.has_value()) << c.typed;
      EXPECT_EQ(*name, c.normal) << c.typed;
    }
  }
  // A host name with a blank gets an alias.
  EXPECT_FALSE(IsShortHostName("BACK 1"));
  // A trailing blank is padding in a typed name, but on the host it is a real character, so such a
  // name doesn't fit.
  EXPECT_FALSE(IsShortHostName("BACK "));
  EXPECT_FALSE(IsShortHostName(" BACK"));
}

TEST(DosBlankNames, FilesWithABlankAreWrittenReadAndDeletedByAWildcard) {
  testing::TempFolder folder;
  Dos dos;
  // Made on the host first, in lower case; the DOS paths below reach it as tmp and as TMP.
  std::filesystem::create_directories(folder.path() / "tmp");
  dos.MapDrive('C', folder.path());
  dos.WriteFile("C:\\tmp\\back 1", std::string_view("one"));
  dos.WriteFile("C:\\tmp\\back 2", std::string_view("two"));
  EXPECT_EQ(dos.ReadFile("C:\\TMP\\BACK 1"), (std::vector<uint8_t>{'o', 'n', 'e'}));
  EXPECT_EQ(dos.ReadFile("C:\\tmp\\back 2"), (std::vector<uint8_t>{'t', 'w', 'o'}));
  // The name was typed in lower case, yet the new host file gets the normalized upper-case name.
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "tmp" / "BACK 1"));
  // "*.*" also takes names without an extension, so both files go.
  EXPECT_EQ(dos.DeleteFiles("C:\\tmp\\*.*"), 2);
  EXPECT_FALSE(dos.Exists("C:\\tmp\\back 1"));
}

}  // namespace
}  // namespace velm
