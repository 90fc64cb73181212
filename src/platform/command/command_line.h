#pragma once
// Taking a command line apart: the output redirection (">" or ">>", with or without blanks
// around it), the command word and the arguments.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

struct OutputRedirection {
  std::string target;  // "" when ">" had no file name after it
  bool append = false;
};

struct SplitLine {
  std::string command;  // the line without its redirection
  std::optional<OutputRedirection> output;
};

// The last redirection counts, as in DOS; the text after the file name stays part of the
// command ("DIR > X.TXT /W").
SplitLine SplitRedirection(std::string_view line);

struct CommandWord {
  std::string name;  // as typed
  std::string rest;  // everything after the name, its first character included
};

// The command word ends at a blank or at one of the characters DOS ends it at ("/", ";", ",",
// "=", "+"): "DIR/W" is DIR with "/W".
CommandWord SplitCommandWord(std::string_view command);

// Arguments split at blanks and tabs; no quoting, no other interpretation.
std::vector<std::string> SplitArguments(std::string_view text);

std::string_view TrimCommandText(std::string_view text);

}  // namespace velm
