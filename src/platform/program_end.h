#pragma once
// How a run of velm ends: one ProgramEnd thrown from wherever the program stops (shutdown,
// "system", a run-time error, the front end closing), caught by main.

#include <stdexcept>
#include <string>
#include <string_view>

namespace velm {

struct ProgramEnd {
  int status = 0;      // process exit status
  std::string report;  // error report shown on the text screen, "" for a normal end
};

// A failing DOS file operation. what() is the DOS message ("File not found", ...), exactly as
// the program reports it; the DOS layer adds what it was doing and with which path, for the line
// on the host terminal that tells the user what to fix.
class DosError : public std::runtime_error {
 public:
  explicit DosError(const std::string& message) : std::runtime_error(message) {}

  // The first context given stays: it is the innermost, closest to the failing call.
  void SetContext(std::string_view action, std::string_view path) {
    if (!action_.empty()) return;
    action_ = action;
    path_ = path;
  }
  const std::string& action() const { return action_; }  // "opening", "" when not known
  const std::string& path() const { return path_; }      // "C:\gfx\x.bmp"

  // "opening C:\gfx\x.bmp: File not found"; the message alone without a context.
  std::string Report() const {
    if (action_.empty()) return what();
    return action_ + (path_.empty() ? "" : " " + path_) + ": " + what();
  }

 private:
  std::string action_;
  std::string path_;
};

// Exit status of a run that a run-time error ended.
inline constexpr int kRunTimeErrorStatus = 1;

}  // namespace velm
