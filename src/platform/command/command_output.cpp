/*
 * Routes a command's text to the screen and transcript, to a redirection buffer, or nowhere. Line
 * and Text check discard first, then the buffer, and fall through to the screen; ErrorLine and
 * ScreenText ignore redirection.
 */
#include "platform/command/command_output.h"

#include "platform/pc.h"

namespace velm {

namespace {

constexpr char kBell = '\a';

}  // namespace

void CommandOutput::Line(std::string_view text) {
  if (discard_) return;
  if (file_ != nullptr) {
    file_->append(text);
    file_->append("\r\n");
    Flushed();
    return;
  }
  ErrorLine(text);
}

void CommandOutput::Text(std::string_view bytes) {
  if (discard_) return;
  if (file_ != nullptr) {
    file_->append(bytes);  // a program's bytes land in the file as it wrote them
    Flushed();
    return;
  }
  ScreenText(bytes);
}

void CommandOutput::Flushed() {
  // Without a callback the buffer just grows; its owner must collect the rest after the last
  // write.
  if (!flush_ || file_->size() < kFlushBytes) return;
  flush_(*file_);
  file_->clear();
}

void CommandOutput::ErrorLine(std::string_view text) {
  pc_.vga.PrintText(text, true);
  if (pc_.transcript != nullptr) {
    pc_.transcript->append(text);
    pc_.transcript->push_back('\n');
  }
}

void CommandOutput::ScreenText(std::string_view bytes) {
  std::string run;
  // Pending text must go out before a line end or beep, to keep their order.
  const auto flush = [&] {
    if (run.empty()) return;
    pc_.vga.PrintText(run, false);
    if (pc_.transcript != nullptr) pc_.transcript->append(run);
    run.clear();
  };
  for (const char c : bytes) {
    switch (c) {
      case '\n':
        flush();
        pc_.vga.PrintText("", true);
        if (pc_.transcript != nullptr) pc_.transcript->push_back('\n');
        break;
      // Dropped, so CR LF ends one line, as LF alone does.
      case '\r':
        break;
      case kBell:
        flush();
        pc_.Beep();
        break;
      default:
        run.push_back(c);
        break;
    }
  }
  flush();
}

}  // namespace velm
