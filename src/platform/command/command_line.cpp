/*
 * Cuts a command line into pieces by scanning characters, without looking at files or knowing
 * command names. The redirection has to come off first, then the command word, then the arguments.
 * The pieces are copies, except that TrimCommandText returns a view into its caller's text.
 */
#include "platform/command/command_line.h"

namespace velm {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool EndsFileName(char c) {
  return IsBlank(c) || c == '>' || c == '<' || c == '|';
}

bool EndsCommandWord(char c) {
  return IsBlank(c) || c == '/' || c == ';' || c == ',' || c == '=' || c == '+';
}

}  // namespace

std::string_view TrimCommandText(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// "DIR > X.TXT /W" gives the target "X.TXT" and the command "DIR  /W". There is no quoting, so a
// ">" inside ECHO's text redirects too.
SplitLine SplitRedirection(std::string_view line) {
  SplitLine out;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '>') {
      out.command.push_back(line[i++]);
      continue;
    }
    OutputRedirection redirection;
    ++i;
    if (i < line.size() && line[i] == '>') {
      redirection.append = true;
      ++i;
    }
    while (i < line.size() && IsBlank(line[i])) ++i;
    while (i < line.size() && !EndsFileName(line[i])) redirection.target.push_back(line[i++]);
    out.output = redirection;
  }
  // The blank that stood before ">" is not part of the command's last argument.
  while (!out.command.empty() && IsBlank(out.command.back())) out.command.pop_back();
  return out;
}

CommandWord SplitCommandWord(std::string_view command) {
  command = TrimCommandText(command);
  size_t end = 0;
  while (end < command.size() && !EndsCommandWord(command[end])) ++end;
  return {std::string(command.substr(0, end)), std::string(command.substr(end))};
}

std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    // Blanks at the end leave i equal to start; the test keeps an empty argument out, which
    // callers that look at the first character rely on.
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

}  // namespace velm
