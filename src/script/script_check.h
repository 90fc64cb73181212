#pragma once
// velm --check: reads a script file the way the launcher loads it and reports, line by line,
// what will not run as its author probably meant: a missing marker, lines that are not kept,
// unknown keywords, labels and variables that do not exist, blocks without "end_if", windows
// that are moved, music the player skips and tones the speaker refuses.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

struct CheckFinding {
  int line = 0;  // in the file, from 1
  std::string message;
};

struct CheckResult {
  bool readable = true;  // false: the file could not be read, `error` says why
  std::string error;
  std::vector<CheckFinding> findings;  // in line order
};

CheckResult CheckScriptFile(const std::filesystem::path& file);
// The lines of a script file as DOS reads them, checked as one script.
std::vector<CheckFinding> CheckScriptLines(const std::vector<std::string>& lines);

// "FILE:LINE: message", the way compilers report.
std::string FormatFinding(std::string_view file, const CheckFinding& finding);

}  // namespace velm
