// libFuzzer target: the input is a script file's lines (split at line feeds, up to 80 so that
// dropped lines are covered too), checked with CheckScriptLines. Any crash, sanitizer report or
// table index out of range is a finding; so is a finding whose line is not one of the file's.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kMostLines = 80;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  while (!input.empty() && lines.size() < kMostLines) {
    const size_t end = input.find('\n');
    lines.emplace_back(input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  }
  for (const velm::CheckFinding& finding : velm::CheckScriptLines(lines)) {
    const bool onALine =
        finding.line >= 1 && static_cast<size_t>(finding.line) <= std::max<size_t>(lines.size(), 1);
    if (!onALine || finding.message.empty()) std::abort();
  }
  return 0;
}
