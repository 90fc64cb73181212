#pragma once
// The --trace log: one line per executed statement and per launch, window open and close and
// report, each stamped with the clock's seconds since the machine started. The log stops at a
// byte limit so a script that loops for ever cannot fill the disk.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "shell/shell.h"

namespace velm {

class TraceLog {
 public:
  static constexpr uint64_t kDefaultLimit = 16u * 1024u * 1024u;  // bytes

  // Writes to `out`, which must outlive the log; at most `limit` bytes, the closing note included.
  TraceLog(std::ostream& out, uint64_t limit);

  // One line: the time, then the text.
  void Write(double seconds, std::string_view text);
  uint64_t Written() const { return written_; }
  bool Stopped() const { return stopped_; }

 private:
  std::ostream& out_;
  uint64_t limit_;
  uint64_t written_ = 0;
  bool stopped_ = false;
  std::string buffer_;
};

// The statement at `line` of slot `slot` that is about to run.
void TraceStatement(Shell& shell, int slot, int line, std::string_view text);
// An event line; `text` is only built when tracing is on.
template <typename MakeText>
inline void TraceEvent(Shell& shell, MakeText&& text) {
  if (shell.trace != nullptr) [[unlikely]] {
    shell.trace->Write(shell.pc.clock.Elapsed(), text());
  }
}

}  // namespace velm
