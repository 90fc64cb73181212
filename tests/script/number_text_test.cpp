/*
 * Checks how text becomes a number and how that number becomes a 16-bit integer. A table of texts
 * goes through NumberOfText and then RoundToInt16, so each row fixes both results. Two further
 * tests take RoundToInt16 alone, first on exact halves and then against a reference built on
 * nearbyint, with edge values and a large random set.
 */
#include "script/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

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

// Reading stops at the first character that does not fit, so "12abc" gives 12, "1e+" gives 1 and
// text without digits gives 0. A bare & means octal: "&17" is 15, and "&18" stops at the 8 and
// gives 1. Values of up to 16 bits are read as signed, so "&HFFFF" is -1, while "&H10000" is 65536
// and then saturates to 32767.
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
    // For an odd i the even neighbour is above, also below zero: i = -3 gives -2.5, which goes to
    // -2.
    const int even = (i % 2 == 0) ? i : i + 1;
    EXPECT_EQ(RoundToInt16(half), even) << half;
  }
}

// The rounding is made without nearbyint; it must give what nearbyint gives, saturated.
TEST(RoundToInt16, AgreesWithNearbyintEverywhere) {
  // The range is tested after rounding and before the cast, because casting a double that does not
  // fit into int16_t is undefined.
  const auto expected = [](double v) -> int16_t {
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(v);
    if (r >= 32767.0) return 32767;
    if (r <= -32768.0) return -32768;
    return static_cast<int16_t>(r);
  };
  // Among these, 0.49999999999999994 is the largest double below 0.5; adding 0.5 and cutting off
  // would wrongly make it 1.
  std::vector<double> values{0.0,
                             -0.0,
                             0.5,
                             -0.5,
                             1.5,
                             -1.5,
                             32766.5,
                             32767.0,
                             32767.49,
                             32767.5,
                             -32767.5,
                             -32768.0,
                             -32768.49,
                             -32768.5,
                             1e300,
                             -1e300,
                             HUGE_VAL,
                             -HUGE_VAL,
                             NAN,
                             1e-300,
                             0.49999999999999994,
                             4503599627370495.5};
  // The fixed seed repeats the same values on each run. The range goes past both ends of int16_t,
  // so saturation is tried as well.
  std::mt19937_64 generator(3);
  std::uniform_real_distribution<double> wide(-70000.0, 70000.0);
  for (int i = 0; i < 200000; ++i) {
    const double v = wide(generator);
    values.push_back(v);
    values.push_back(std::floor(v) + 0.5);  // exact halves
    // The nearest double on the zero side of the half: 3.5 goes to 4, but this one must go to 3.
    values.push_back(std::nextafter(std::floor(v) + 0.5, 0.0));
  }
  // ASSERT stops at the first mismatch; there are over 600,000 values to report otherwise.
  for (const double v : values) ASSERT_EQ(RoundToInt16(v), expected(v)) << v;
}

}  // namespace
}  // namespace velm
