#include "script/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/case_name.h"

namespace velm {
namespace {

struct NumberCase {
  std::string text;
  double number;    // NumberOfText
  int16_t rounded;  // RoundToInt16 of it
};

class NumberCases : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberCases, ReadsAndRounds) {
  const NumberCase& c = GetParam();
  EXPECT_DOUBLE_EQ(NumberOfText(c.text), c.number) << c.text;
  EXPECT_EQ(RoundToInt16(NumberOfText(c.text)), c.rounded) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberCases,
    ::testing::Values(
        NumberCase{"3.5", 3.5, 4}, NumberCase{"2.5", 2.5, 2}, NumberCase{"-2.5", -2.5, -2},
        NumberCase{"-3.5", -3.5, -4}, NumberCase{"0.5", 0.5, 0}, NumberCase{"1.5", 1.5, 2},
        NumberCase{"2.51", 2.51, 3}, NumberCase{"-7", -7, -7}, NumberCase{"+7", 7, 7},
        NumberCase{"12abc", 12, 12}, NumberCase{"abc", 0, 0}, NumberCase{"", 0, 0},
        NumberCase{"-", 0, 0}, NumberCase{".", 0, 0}, NumberCase{".5", 0.5, 0},
        NumberCase{"-.75", -0.75, -1}, NumberCase{"7.", 7, 7}, NumberCase{"1.2.3", 1.2, 1},
        NumberCase{"x%", 0, 0}, NumberCase{"&H1F", 31, 31}, NumberCase{"&h1f", 31, 31},
        NumberCase{"&O17", 15, 15}, NumberCase{"&o17", 15, 15}, NumberCase{"&17", 15, 15},
        NumberCase{"&18", 1, 1}, NumberCase{"&H", 0, 0}, NumberCase{"&HG", 0, 0},
        NumberCase{"&HFFFF", -1, -1}, NumberCase{"&H8000", -32768, -32768},
        NumberCase{"&H7FFF", 32767, 32767}, NumberCase{"&H10000", 65536, 32767},
        NumberCase{"&HFFFFFFFF", -1, -1}, NumberCase{"&h3da", 986, 986},
        NumberCase{"1e3", 1000, 1000}, NumberCase{"1E3", 1000, 1000}, NumberCase{"1d3", 1000, 1000},
        NumberCase{"2.5e1", 25, 25}, NumberCase{"25e-1", 2.5, 2}, NumberCase{"1e", 1, 1},
        NumberCase{"1e+", 1, 1}, NumberCase{"1e-x", 1, 1}, NumberCase{"1e400", HUGE_VAL, 32767},
        NumberCase{"-1e400", -HUGE_VAL, -32768}, NumberCase{"1e-400", 0, 0},
        NumberCase{"32767", 32767, 32767}, NumberCase{"32768", 32768, 32767},
        NumberCase{"-32768", -32768, -32768}, NumberCase{"-32769", -32769, -32768},
        NumberCase{"99999999999", 99999999999.0, 32767}, NumberCase{"32766.5", 32766.5, 32766},
        NumberCase{"-32767.5", -32767.5, -32768}, NumberCase{"007", 7, 7},
        NumberCase{"  42", 42, 42}, NumberCase{"4 2", 4, 4}, NumberCase{"1,5", 1, 1}),
    [](const auto& testCase) { return ::velm::testing::CaseName(testCase.param.text); });

TEST(RoundToInt16, HalvesGoToTheEvenNeighbour) {
  for (int i = -100; i <= 100; ++i) {
    const double half = i + 0.5;
    const int even = (i % 2 == 0) ? i : i + 1;
    EXPECT_EQ(RoundToInt16(half), even) << half;
  }
}

}  // namespace
}  // namespace velm
