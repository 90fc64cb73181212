// Reading doubles without the floating-point from_chars (the browser build's library): the
// strtod path must read every text as from_chars does, or scripts would compute differently in
// the page.
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "platform/decimal_text.h"

namespace velm {
namespace {

TEST(DecimalText, TheStrtodPathReadsAsFromCharsDoes) {
  for (const std::string text :
       {"0", "1", "-1", "12.5", ".5", "5.", "-.25", "1e3", "1E-3", "2.5e+2", "1e", "1e+", "3x",
        "1.5.2", "007", "1e400", "-1e400", "1e-400", "4.9e-324", "2.2250738585072014e-308",
        "0.1", "123456789012345678901234567890", "+1", " 1", "-", ".", "", "x", "0x10", "0x1p3",
        "-+1", "inf", "-inf", "infinity", "nan", "1,5", "1 2", "9007199254740993"}) {
    double fast = -7.0;
    double slow = -7.0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const std::from_chars_result a = std::from_chars(first, last, fast);
    const std::from_chars_result b = ReadDoubleThroughStrtod(first, last, slow);
    EXPECT_EQ(static_cast<int>(a.ec), static_cast<int>(b.ec)) << '"' << text << '"';
    EXPECT_EQ(a.ptr - first, b.ptr - first) << '"' << text << '"';
    if (a.ec == std::errc() && fast == fast) {
      EXPECT_EQ(fast, slow) << '"' << text << '"';
    }
  }
}

}  // namespace
}  // namespace velm
