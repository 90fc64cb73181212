/*
 * Checks how a script line is cut into tokens: runs of blanks and commas separate, while tabs and
 * quotes stay inside a token. A table of cases puts the same line and number to NthToken and to
 * LineTokens, and random lines then compare LineTokens with TokenView. Numbers start at 1; one
 * past the end gives the last token, and zero or less gives an empty one.
 */
#include "script/tokens.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "script/statement_reader.h"
#include "support/case_name.h"

namespace velm {
namespace {

struct TokenCase {
  std::string line;
  int n;
  std::string expected;
};

class NthTokenCases : public ::testing::TestWithParam<TokenCase> {};

TEST_P(NthTokenCases, GivesTheToken) {
  const TokenCase& c = GetParam();
  EXPECT_EQ(NthToken(c.line, c.n), c.expected) << "line \"" << c.line << "\" n " << c.n;
  EXPECT_EQ(LineTokens(c.line)(c.n), c.expected) << "line \"" << c.line << "\" n " << c.n;
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, NthTokenCases,
    ::testing::Values(
        TokenCase{"circle 100,100, 50", 1, "circle"}, TokenCase{"circle 100,100, 50", 2, "100"},
        TokenCase{"circle 100,100, 50", 3, "100"}, TokenCase{"circle 100,100, 50", 4, "50"},
        TokenCase{"circle 100,100, 50", 6, "50"}, TokenCase{"circle 100,100, 50", 99, "50"},
        TokenCase{"   let x% = 1", 1, "let"}, TokenCase{"   let x% = 1  ", 5, "1"},
        TokenCase{"     ", 1, ""}, TokenCase{"     ", 3, ""}, TokenCase{"", 1, ""},
        TokenCase{",,,", 2, ""}, TokenCase{"print", 2, "print"}, TokenCase{"a b", 0, ""},
        TokenCase{"a b", -3, ""}, TokenCase{"a,,, ,b", 2, "b"},
        TokenCase{"tab\there x", 1, "tab\there"}, TokenCase{"\"a, b\"", 1, "\"a"},
        TokenCase{"\"a, b\"", 2, "b\""}, TokenCase{"rem Velm_file", 2, "Velm_file"},
        TokenCase{"Velm_file", 2, "Velm_file"}, TokenCase{"'Velm_file", 2, "'Velm_file"},
        TokenCase{"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", 13, "13"},
        TokenCase{"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", 15, "15"},
        TokenCase{"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", 16, "15"}),
    [](const auto& testCase) {
      // GoogleTest wants a distinct name for each case, and the same line comes up with several
      // numbers, so the number is part of the name.
      return ::velm::testing::CaseName(testCase.param.line) + "_Token" +
             ::velm::testing::CaseNumber(testCase.param.n);
    });

// The cut-once tokens must agree with the scanning ones on any line.
TEST(LineTokens, AgreeWithTokenViewOnRandomLines) {
  std::mt19937 generator(7);
  // Blank and comma are in here twice, so 4 of the 11 characters separate and runs of separators
  // are common.
  const std::string alphabet = "ab ,, %$\"\t1";
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    const int length = static_cast<int>(generator() % 60);
    for (int i = 0; i < length; ++i) line += alphabet[generator() % alphabet.size()];
    const LineTokens tokens(line);
    // A line of at most 59 characters holds at most 30 tokens, so the upper numbers run past the
    // end of each line.
    for (int n = -1; n <= 40; ++n) {
      ASSERT_EQ(tokens(n), TokenView(line, n)) << "line \"" << line << "\" n " << n;
    }
  }
}

TEST(LineTokens, CountsTokens) {
  EXPECT_EQ(LineTokens("").Count(), 0);
  EXPECT_EQ(LineTokens(" , ").Count(), 0);
  EXPECT_EQ(LineTokens("let a% = b% + 1").Count(), 6);
}

}  // namespace
}  // namespace velm
