#pragma once
// How a run of velm ends: one ProgramEnd thrown from wherever the program stops (shutdown,
// "system", a run-time error, the front end closing), caught by main.

#include <stdexcept>
#include <string>

namespace velm {

struct ProgramEnd {
  int status = 0;      // process exit status
  std::string report;  // error report shown on the text screen, "" for a normal end
};

// A failing DOS file operation. what() is the DOS message ("File not found", ...).
class DosError : public std::runtime_error {
 public:
  explicit DosError(const std::string& message) : std::runtime_error(message) {}
};

// Exit status of a run that a run-time error ended.
inline constexpr int kRunTimeErrorStatus = 1;

}  // namespace velm
