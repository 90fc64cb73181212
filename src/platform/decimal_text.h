#pragma once
// Reading a double as std::from_chars does (locale-free, no blanks, no "+", no hex prefix), in
// every standard library: the browser build's libc++ has no floating-point from_chars.

#include <charconv>

namespace velm {

// std::from_chars(first, last, value) for a double (general format). Out of range, `value` is
// left as it was and the result says std::errc::result_out_of_range.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);

// The same through strtod, used where the library lacks the floating-point from_chars; kept
// apart so tests compare it with from_chars.
std::from_chars_result ReadDoubleThroughStrtod(const char* first, const char* last, double& value);

}  // namespace velm
