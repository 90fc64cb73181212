#include "host/headless_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "host/png_writer.h"
#include "host/state_dump.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace velm {

namespace {

constexpr double kClickSeconds = 0.05;

std::vector<ReplayEvent> Expand(const std::vector<ReplayEvent>& events) {
  std::vector<ReplayEvent> out;
  for (const ReplayEvent& event : events) {
    if (event.kind != ReplayKind::Click) {
      out.push_back(event);
      continue;
    }
    if (event.hasPosition) {
      ReplayEvent move = event;
      move.kind = ReplayKind::Move;
      out.push_back(move);
    }
    ReplayEvent down = event;
    down.kind = ReplayKind::Down;
    out.push_back(down);
    ReplayEvent up = event;
    up.kind = ReplayKind::Up;
    up.time += kClickSeconds;
    out.push_back(up);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.time < b.time; });
  return out;
}

}  // namespace

bool WriteSnapshot(const ReplayEvent& event, Pc& pc, const Shell* shell, std::string& error) {
  switch (event.kind) {
    case ReplayKind::Shot: {
      RgbFrame frame;
      pc.vga.Render(frame);
      return WritePng(event.text, frame, error);
    }
    case ReplayKind::Vram:
      return WritePgm(event.text, pc.vga, error);
    case ReplayKind::State: {
      if (shell == nullptr) {
        error = "no shell state to dump";
        return false;
      }
      std::ofstream out(event.text, std::ios::binary);
      out << StateJson(*shell, pc);
      if (!out) {
        error = "cannot write " + event.text;
        return false;
      }
      return true;
    }
    default:
      return true;
  }
}

HeadlessHost::HeadlessHost(const std::vector<ReplayEvent>& events, double timeout, Polls polls)
    : events_(Expand(events)), timeout_(timeout), polls_(polls) {
  NoteDue();
}

// fmin passes over a time that is not a number: such an event or limit never comes due.
double HeadlessHost::NextDue() const {
  return std::fmin(next_ < events_.size() ? events_[next_].time : HUGE_VAL, timeout_);
}

void HeadlessHost::Apply(Pc& pc, const ReplayEvent& event) {
  switch (event.kind) {
    case ReplayKind::Move:
      pc.mouse.MoveTo(event.x, event.y);
      break;
    case ReplayKind::Down:
      buttons_ |= event.button;
      pc.mouse.SetButtons(buttons_);
      break;
    case ReplayKind::Up:
      buttons_ &= ~event.button;
      pc.mouse.SetButtons(buttons_);
      break;
    case ReplayKind::Key:
      pc.TypeKey(event.text);
      break;
    case ReplayKind::Text:
      for (char c : event.text) pc.TypeKey(std::string(1, c));
      break;
    case ReplayKind::Shot:
    case ReplayKind::Vram:
    case ReplayKind::State: {
      std::string error;
      if (!WriteSnapshot(event, pc, shell_, error)) {
        problems_.push_back("line " + std::to_string(event.line) + ": " + error);
      }
      break;
    }
    case ReplayKind::Quit:
      throw ProgramEnd{0, ""};
    case ReplayKind::Click:
      break;  // split into down and up
  }
}

void HeadlessHost::Deliver(Pc& pc) {
  const double now = pc.clock.Elapsed();
  while (next_ < events_.size() && events_[next_].time <= now) Apply(pc, events_[next_++]);
  NoteDue();
}

void HeadlessHost::NoteDue() {
  due_ = NextDue();
  if (polls_ == Polls::WhenDue) SetQuietUntil(due_);
}

void HeadlessHost::CheckTimeout(const Pc& pc) const {
  if (pc.clock.Elapsed() >= timeout_) {
    // %g: a fraction of a second or a huge limit is shown as given, not cut to a whole number.
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", timeout_);
    throw ProgramEnd{kTimeoutStatus, std::string("velm: the headless run reached its limit of ") +
                                         limit + " virtual seconds"};
  }
}

// Called several times a pass: the usual case, the virtual clock before anything is due, only
// compares.
void HeadlessHost::Poll(Pc& pc) {
  if (pc.clock.IsVirtual() && pc.clock.Elapsed() < due_) return;
  CatchUp(pc);
}

void HeadlessHost::CatchUp(Pc& pc) {
  if (pc.clock.Elapsed() < due_) return;
  Deliver(pc);
  CheckTimeout(pc);
}

void HeadlessHost::Wait(Pc& pc, double deadline, bool breakOnKey) {
  (void)breakOnKey;
  double target = std::min(deadline, timeout_);
  if (next_ < events_.size()) target = std::min(target, events_[next_].time);
  pc.clock.AdvanceTo(std::max(target, pc.clock.Elapsed()));
  Deliver(pc);
  CheckTimeout(pc);
}

}  // namespace velm
