/*
 * Writes stamped trace lines up to a byte limit, then stops for good.
 */
#include "shell/trace_log.h"

#include <cstdio>

namespace velm {

namespace {

constexpr std::string_view kStopNote = "trace limit reached: nothing more is written\n";

}  // namespace

TraceLog::TraceLog(std::ostream& out, uint64_t limit) : out_(out), limit_(limit) {}

void TraceLog::Write(double seconds, std::string_view text) {
  if (stopped_) return;
  char stamp[32];
  const int length = std::snprintf(stamp, sizeof stamp, "%11.4f ", seconds);
  buffer_.assign(stamp, length > 0 ? static_cast<size_t>(length) : 0);
  buffer_ += text;
  buffer_ += '\n';
  // The closing note always fits: a line that would leave no room for it is not written.
  if (written_ + buffer_.size() + kStopNote.size() > limit_) {
    // Set even when the note itself does not fit: a limit shorter than the note leaves the output
    // empty. Later calls return at once, so the note appears at most once.
    stopped_ = true;
    if (written_ + kStopNote.size() <= limit_) {
      out_ << kStopNote;
      written_ += kStopNote.size();
    }
    out_.flush();
    return;
  }
  out_ << buffer_;
  written_ += buffer_.size();
}

void TraceStatement(Shell& shell, int slot, int line, std::string_view text) {
  TraceEvent(shell, [&] {
    std::string entry = "slot " + std::to_string(slot) + " line ";
    // Pads one-digit numbers so the text after them lines up: 7 takes the same width as 12.
    if (line < 10) entry += ' ';
    entry += std::to_string(line);
    entry += ": ";
    entry += text;
    return entry;
  });
}

}  // namespace velm
