#pragma once
// Tokens, the statement cycle and the argument forms every statement shares.

#include <cstdint>
#include <string>
#include <string_view>

namespace velm {

struct Shell;

// The n-th blank- or comma-separated token; past the last, the last; "" for none or n < 1.
std::string NthToken(std::string_view text, int n);

// Executes one statement of CurrentSlot and moves its programCounter.
void StepScript(Shell& shell);

}  // namespace velm
