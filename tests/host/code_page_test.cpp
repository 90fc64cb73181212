// UTF-8 text to code page 437 codes, as replay lines and typed keys are read, and the codes of
// the screen back to UTF-8 for the terminal.
#include "host/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace velm {
namespace {

struct Utf8Case {
  const char* utf8;
  std::string codes;
};

class Cp437FromUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Cp437FromUtf8Test, GivesTheCodesOfWhatTheCodePageHolds) {
  EXPECT_EQ(Cp437FromUtf8(GetParam().utf8), GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp437FromUtf8Test,
    ::testing::Values(Utf8Case{"dir", "dir"}, Utf8Case{"caf\xC3\xA9", "caf\x82"},
                      Utf8Case{"a\tb\r", "a\tb\r"},
                      // A character the code page lacks, and a broken sequence, are dropped.
                      Utf8Case{"x\xE2\x82\xACy", "xy"}, Utf8Case{"x\xC3y", "xy"},
                      // Longer forms than needed are no characters: no line feed, CR or letter
                      // comes out of them.
                      Utf8Case{"a\xC0\x8A"
                               "b",
                               "ab"},
                      Utf8Case{"a\xE0\x80\x8D"
                               "b",
                               "ab"},
                      Utf8Case{"a\xF0\x80\x81\x81"
                               "b",
                               "ab"},
                      // Surrogates and numbers past Unicode neither.
                      Utf8Case{"a\xED\xA0\x80"
                               "b",
                               "ab"},
                      Utf8Case{"a\xF4\x90\x80\x80"
                               "b",
                               "ab"}),
    [](const auto& testCase) { return "Case" + std::to_string(testCase.index); });

struct ScreenCase {
  std::string codes;
  const char* utf8;
};

class Utf8FromCp437Test : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(Utf8FromCp437Test, ShowsWhatTheScreenDraws) {
  EXPECT_EQ(Utf8FromCp437(GetParam().codes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8FromCp437Test,
    ::testing::Values(ScreenCase{"DIR C:\\\n", "DIR C:\\\n"},
                      ScreenCase{"caf\x82 \x9C", "caf\xC3\xA9 \xC2\xA3"},
                      // A box of the double-line characters.
                      ScreenCase{"\xC9\xCD\xBB\n\xC8\xCD\xBC",
                                 "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n"
                                 "\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x9D"},
                      // Controls are the pictures the screen shows, never controls of the
                      // terminal: Escape is an arrow, Ctrl+Z another, 127 a house.
                      ScreenCase{"a\x1B[2Jb", "a\xE2\x86\x90[2Jb"},
                      ScreenCase{std::string("\x01\x1A\x7F", 3),
                                 "\xE2\x98\xBA\xE2\x86\x92\xE2\x8C\x82"},
                      ScreenCase{std::string("a\0\tb", 4), "a \tb"}),
    [](const auto& testCase) { return "Case" + std::to_string(testCase.index); });

TEST(Utf8FromCp437, EveryCodeGivesOneCharacterAndNoTerminalControl) {
  for (int code = 0; code < 256; ++code) {
    if (code == '\n' || code == '\t') continue;
    const std::string utf8 = Utf8FromCp437(std::string(1, static_cast<char>(code)));
    size_t pos = 0;
    const int32_t shown = NextCodePoint(utf8, pos);
    EXPECT_EQ(pos, utf8.size()) << code;
    EXPECT_GE(shown, 32) << code;
    EXPECT_NE(shown, 127) << code;
    if (code >= 32 && code != 127) {  // what can be typed comes back as its code
      EXPECT_EQ(Cp437FromUtf8(utf8), std::string(1, static_cast<char>(code))) << code;
    }
  }
}

}  // namespace
}  // namespace velm
