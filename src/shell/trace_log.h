#pragma once
// The --trace log: one line per executed statement and per launch, window open and close and
// report, each stamped with the clock's seconds since the machine started. A statement that runs
// again on its line with nothing changed (a "sleep", an "input" waiting for a key) is written
// once, and one line says how many more passes it ran and when it moved on. The log is flushed
// at least every 0.1 s of the clock, so that `tail -f` follows a live run, and it stops at a byte
// limit so a script that loops for ever cannot fill the disk.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "shell/shell.h"

namespace velm {

class TraceLog {
 public:
  static constexpr uint64_t kDefaultLimit = 16u * 1024u * 1024u;  // bytes
  static constexpr double kFlushSeconds = 0.1;

  // Writes to `out`, which must outlive the log; at most `limit` bytes, the closing note included.
  TraceLog(std::ostream& out, uint64_t limit);

  // One event line: the time, then the text.
  void Write(double seconds, std::string_view text);
  // The statement at `line` of `slot` is about to run, with the slot's variables in the state
  // `fingerprint` sums up. Another pass of the statement before it, with nothing written and
  // nothing changed in between, is only counted.
  void Statement(double seconds, int slot, int line, std::string_view text, uint64_t fingerprint);
  // Flushes what waits in the stream when the last flush is kFlushSeconds old.
  void Tick(double seconds) {
    if (unflushed_ && seconds >= flushDue_) Flush(seconds);
  }
  // The run is over: the count of a statement still repeating, and a flush.
  void Finish(double seconds);

  uint64_t Written() const { return written_; }
  bool Stopped() const { return stopped_; }
  // The stream refused a write: the log is cut short.
  bool Failed() const { return failed_; }

 private:
  void Put(double seconds, std::string_view text);
  void EndRepeat(double seconds);
  void Flush(double seconds);

  struct Pass {
    int slot = -1;  // -1: the last line written was no statement
    int line = -1;
    uint64_t fingerprint = 0;
    uint64_t repeats = 0;  // passes of it since it was written
  };

  std::ostream& out_;
  uint64_t limit_;
  uint64_t written_ = 0;
  bool stopped_ = false;
  bool failed_ = false;
  bool unflushed_ = false;
  double flushDue_ = 0.0;
  Pass last_;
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
// Once a pass of the main loop: the log's flush when it is due.
inline void TraceTick(Shell& shell) {
  if (shell.trace != nullptr) [[unlikely]] {
    shell.trace->Tick(shell.pc.clock.Elapsed());
  }
}

}  // namespace velm
