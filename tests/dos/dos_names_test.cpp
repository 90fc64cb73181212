/*
 * Checks the pure name rules, with no drive or file involved: how a typed name becomes a DOS name,
 * which host names can be used as they are, which alias a long name gets, and how wildcard masks
 * compare. Most tests walk a table and print the failing row. Masks take two steps, ParseMask and
 * then MatchesMask on its padded result.
 */
#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velm {
namespace {

struct NormalizeCase {
  const char* typed;
  // Empty when the typed name is refused.
  std::optional<std::string> dos;
};

TEST(DosNames, NormalizesTypedNamesAsDosDoes) {
  const NormalizeCase cases[] = {
      {"velm.ini", "VELM.INI"},
      {"Velm.Ini", "VELM.INI"},
      {"NOEXT", "NOEXT"},
      {"NOEXT.", "NOEXT"},
      {"longfilename.text", "LONGFILE.TEX"},  // cut to 8 + 3
      {"LONGFI~1.TEX", "LONGFI~1.TEX"},
      {"A-B_C$!.{}", "A-B_C$!.{}"},
      {"", std::nullopt},
      {".TXT", std::nullopt},
      {"A.B.C", std::nullopt},
      {"A*.TXT", std::nullopt},
      {"A?.TXT", std::nullopt},
      {"MY FILE", "MY FILE"},
      {"A+B", std::nullopt},
      {"A,B", std::nullopt},
      {"A|B", std::nullopt},
      {"caf\xc3\xa9", std::nullopt},
  };
  for (const NormalizeCase& c : cases) {
    EXPECT_EQ(NormalizeDosName(c.typed), c.dos) << '"' << c.typed << '"';
  }
}

TEST(DosNames, TellsWhichHostNamesFit) {
  // Letter case does not matter, but the limits do: nothing is cut to fit here. A blank is refused
  // too, although a typed name may hold one.
  const std::pair<const char*, bool> cases[] = {
      {"VELM.INI", true},   {"velm.ini", true},    {"NOEXT", true},    {"ABCDEFGH.XYZ", true},
      {"ABCDEFGHI", false}, {"A.TEXT", false},     {"a.b.c", false},   {".hidden", false},
      {"NAME.", false},     {"with space", false}, {"a+b.txt", false}, {"caf\xc3\xa9.txt", false},
  };
  for (const auto& [name, fits] : cases) EXPECT_EQ(IsShortHostName(name), fits) << name;
}

TEST(DosNames, MakesAliasesFromLongNames) {
  EXPECT_EQ(AliasName("longfilename.text", 1), "LONGFI~1.TEX");
  EXPECT_EQ(AliasName("longfilename.text", 2), "LONGFI~2.TEX");
  // Number and tilde share the eight places with the stem, so a two-digit number leaves five
  // letters instead of six.
  EXPECT_EQ(AliasName("longfilename.text", 10), "LONGF~10.TEX");
  EXPECT_EQ(AliasName("my file name", 1), "MYFILE~1");
  EXPECT_EQ(AliasName("a.b.c.txt", 1), "ABC~1.TXT");
  EXPECT_EQ(AliasName(".bashrc", 1), "BASHRC~1");
  // Characters that DOS refuses become underscores, while blanks and extra dots, as above, are
  // left out.
  EXPECT_EQ(AliasName("a+b.t,x", 1), "A_B~1.T_X");
  EXPECT_EQ(AliasName("...", 1), "_~1");
}

struct MaskCase {
  const char* mask;
  const char* name;
  bool matches;
};

TEST(DosNames, MatchesMasksTheWayDosCompares) {
  // Name and extension compare separately, padded with blanks. So "?" also matches a missing
  // character, as in "A?.TXT" with "A.TXT", and "*" without a dot asks for an empty extension.
  const MaskCase cases[] = {
      {"*.*", "VELM.INI", true},    {"*.*", "NOEXT", true},         {"*.*", ".", true},
      {"*.*", "..", true},          {"*", "NOEXT", true},           {"*", "VELM.INI", false},
      {"*.", "NOEXT", true},        {"*.BAS", "BOOT.BAS", true},    {"*.bas", "BOOT.BAS", true},
      {"*.BAS", "BOOT.BAK", false}, {"*.BAS", ".", false},          {"A?.TXT", "AB.TXT", true},
      {"A?.TXT", "A.TXT", true},    {"A?.TXT", "ABC.TXT", false},   {"?.TXT", "A.TXT", true},
      {"B*.TXT", "BIG.TXT", true},  {"B*X.TXT", "BOB.TXT", true},  // "*" ends the name part
      {"W?.IMG", "W1.IMG", true},   {"VELM.INI", "VELM.INI", true}, {"VELM.INI", "VELM.IN", false},
      {"*.?", "A.B", true},         {"*.?", "A.BC", false},         {"*.?", "A", true},
  };
  for (const MaskCase& c : cases) {
    const std::optional<PaddedName> mask = ParseMask(c.mask);
    // The mask is dereferenced next, so a refused one has to stop the test.
    ASSERT_TRUE(mask.has_value()) << c.mask;
    EXPECT_EQ(MatchesMask(*mask, c.name), c.matches) << c.mask << " against " << c.name;
  }
}

TEST(DosNames, RefusesMasksWithCharactersNoNameHolds) {
  for (const char* mask : {"", "A|B.*", "*.*.*", "A B.TXT", "A+.*"}) {
    EXPECT_FALSE(ParseMask(mask).has_value()) << '"' << mask << '"';
  }
}

}  // namespace
}  // namespace velm
