/*
 * Writes live input as lines of a replay file. Each public event method fills a ReplayEvent and
 * hands it to Write, which drops it after a failed write or a Quit and flushes each line, so an
 * abrupt end keeps the earlier ones.
 */
#include "host/sdl/session_recorder.h"

#include <algorithm>
#include <cmath>

#include "host/output_file.h"
#include "host/replay.h"

namespace velm {

SessionRecorder::SessionRecorder(const std::string& path) {
  openError_ = OpenOutputFile(out_, path);
  ok_ = openError_.empty();
  if (ok_) out_ << "# velm session, times in seconds since the start\n" << std::flush;
}

void SessionRecorder::Write(const ReplayEvent& event) {
  if (!ok_ || quit_) return;
  ReplayEvent timed = event;
  // Tenths of a millisecond are finer than any press; whole ones keep the file's lines short.
  time_ = std::max(time_, std::round(event.time * 1e4) / 1e4);
  // An event at 2.00004 is written as 2.0, and one at 1.9 after it also gets 2.0.
  timed.time = time_;
  out_ << FormatReplayEvent(timed) << '\n' << std::flush;
  ok_ = static_cast<bool>(out_);
}

void SessionRecorder::Move(double time, int x, int y) {
  // moved_ lets a first move to 0, 0 through, which equals the initial x_ and y_.
  if (moved_ && x == x_ && y == y_) return;
  moved_ = true;
  x_ = x;
  y_ = y;
  ReplayEvent event;
  event.time = time;
  event.kind = ReplayKind::Move;
  event.x = x;
  event.y = y;
  Write(event);
}

void SessionRecorder::Button(double time, int button, bool down) {
  ReplayEvent event;
  event.time = time;
  event.kind = down ? ReplayKind::Down : ReplayKind::Up;
  event.button = button;
  Write(event);
}

void SessionRecorder::Key(double time, const std::string& key) {
  ReplayEvent event;
  event.time = time;
  event.kind = ReplayKind::Key;
  event.text = key;
  Write(event);
}

void SessionRecorder::Quit(double time) {
  ReplayEvent event;
  event.time = time;
  event.kind = ReplayKind::Quit;
  Write(event);
  // Set after Write, which would otherwise drop the quit line itself.
  quit_ = true;
  out_.close();
}

}  // namespace velm
