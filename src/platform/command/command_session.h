#pragma once
// One run of the command interpreter: the state that lives from one line to the next, and the
// line runner that the single-line entry and the interactive prompt share.

#include <cstddef>
#include <string>
#include <string_view>

namespace velm {

struct Pc;

struct CommandSession {
  bool echo = true;      // ECHO OFF hides the prompt
  bool exit = false;     // EXIT was given
  bool cleared = false;  // the last command was CLS: no empty line before the next prompt
};

// Runs one line (redirection, internal command or program); returns its error level.
int RunSessionLine(Pc& pc, std::string_view line, CommandSession& session);

// One line typed at the keyboard, echoed on the emulated screen (Backspace and Escape edit it),
// ended by Enter; at most maxLength characters (a further key beeps). A Ctrl-Z (or F6) is kept
// in the line, shown "^Z" as DOS shows it; the reader decides what it ends. The transcript gets
// the finished line as it was shown.
std::string ReadTypedLine(Pc& pc, size_t maxLength);

// The prompt on the emulated screen, until EXIT.
void RunInteractive(Pc& pc, CommandSession& session);

}  // namespace velm
