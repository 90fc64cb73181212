#pragma once
// A Pc with C: on a scratch folder and the interpreter's screen output collected.

#include <sstream>
#include <string>
#include <vector>

#include "platform/command/command_interpreter.h"
#include "platform/pc.h"
#include "support/temp_folder.h"

namespace velm::testing {

class CommandFixture {
 public:
  CommandFixture() {
    pc.dos.MapDrive('C', root.path());
    pc.transcript = &transcript;
  }

  // Runs a line; returns what it showed on the screen.
  std::string Shell(std::string_view line) {
    transcript.clear();
    status = RunCommandLine(pc, line);
    return transcript;
  }
  std::vector<std::string> Lines(std::string_view line) { return SplitLines(Shell(line)); }

  static std::vector<std::string> SplitLines(const std::string& text, const char* end = "\n") {
    std::vector<std::string> lines;
    size_t start = 0;
    const size_t width = std::char_traits<char>::length(end);
    while (start < text.size()) {
      const size_t at = text.find(end, start);
      if (at == std::string::npos) {
        lines.push_back(text.substr(start));
        break;
      }
      lines.push_back(text.substr(start, at - start));
      start = at + width;
    }
    return lines;
  }

  TempFolder root;
  Pc pc;
  std::string transcript;
  int status = 0;
};

}  // namespace velm::testing
