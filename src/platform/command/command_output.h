#pragma once
// Where the command interpreter's output goes: the emulated screen (and the Pc's transcript), or
// the buffer of a redirected standard output. Error messages always go to the screen, as DOS
// writes them to the console.

#include <functional>
#include <string>
#include <string_view>

namespace velm {

struct Pc;

class CommandOutput {
 public:
  explicit CommandOutput(Pc& pc) : pc_(pc) {}

  // Standard output into `file` (lines end CR LF there); nullptr: back to the screen. With
  // `flush`, the file is handed to it (and emptied) whenever it holds kFlushBytes or more, so
  // the output of a command is never all held at once.
  static constexpr size_t kFlushBytes = size_t{1} << 20;
  using Flush = std::function<void(std::string&)>;
  void RedirectTo(std::string* file, Flush flush = {}) {
    file_ = file;
    flush_ = std::move(flush);
  }
  // Standard output thrown away (the NUL device).
  void Discard() { discard_ = true; }
  bool Redirected() const { return file_ != nullptr || discard_; }

  void Line(std::string_view text);       // one line of standard output
  void Text(std::string_view bytes);      // raw standard output, "\n" ends a line
  void ErrorLine(std::string_view text);  // a message, always on the screen
  void ScreenText(std::string_view bytes);

 private:
  Pc& pc_;
  void Flushed();
  std::string* file_ = nullptr;
  Flush flush_;
  bool discard_ = false;
};

}  // namespace velm
