// The name table's keyed search against a plain search of the same names.

#include "script/variable_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace velm::testing {
namespace {

constexpr int kEntries = 16;

// The first index 1 to count (as far as the table goes) whose name equals `name`.
int PlainFind(const std::vector<std::string>& names, int count, const std::string& name) {
  const int last = std::min(std::max(count, 0), kEntries - 1);
  for (int i = 1; i <= last; ++i) {
    if (names[static_cast<size_t>(i)] == name) return i;
  }
  return 0;
}

TEST(VariableNames, FindAgreesWithAPlainSearch) {
  // Names of 6 to 9 bytes that share their first 7, names with a zero byte, the empty name.
  const std::vector<std::string> pool{"",
                                      "a%",
                                      "b%",
                                      "a$",
                                      std::string("a\0", 2),
                                      std::string("\0", 1),
                                      "abcdef%",
                                      "abcdefg%",
                                      "abcdefgh%",
                                      "abcdefgX%",
                                      "abcdefg",
                                      "abcdefgh",
                                      "3",
                                      "i%"};
  std::mt19937 generator(5);
  for (int round = 0; round < 4000; ++round) {
    VariableNames<kEntries> table;
    std::vector<std::string> plain(kEntries);
    for (size_t i = 0; i < plain.size(); ++i) {
      plain[i] = pool[generator() % pool.size()];
      table.Set(i, plain[i]);
    }
    if (round % 7 == 0) {
      table.Clear();
      plain.assign(kEntries, "");
    }
    const int count = static_cast<int>(generator() % 22) - 3;  // -3 to 18
    for (const std::string& name : pool) {
      ASSERT_EQ(table.Find(static_cast<int16_t>(count), name), PlainFind(plain, count, name))
          << "round " << round << " count " << count << " name of " << name.size() << " bytes";
    }
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(table[i], plain[i]);
  }
}

TEST(VariableNames, AWritePastTheTableChangesNothing) {
  VariableNames<kEntries> table;
  table.Set(1, "a%");
  table.Set(kEntries, "b%");
  table.Set(static_cast<size_t>(-1), "c%");
  EXPECT_EQ(table.Find(kEntries - 1, "a%"), 1);
  EXPECT_EQ(table.Find(kEntries - 1, "b%"), 0);
  EXPECT_EQ(table.Find(kEntries - 1, "c%"), 0);
}

}  // namespace
}  // namespace velm::testing
