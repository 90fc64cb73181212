// UTF-8 text to code page 437 codes, as replay lines and typed keys are read.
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

}  // namespace
}  // namespace velm
