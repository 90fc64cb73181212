#include "host/headless_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "host/png_writer.h"
#include "host/run_end.h"
#include "host/state_dump.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "shell/shell.h"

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

// Whether the running script waits in an "input" statement for its Enter.
bool ScriptAwaitsInput(const Shell* shell) {
  const ScriptSlot* script = shell == nullptr ? nullptr : shell->Script(shell->CurrentSlot);
  return script != nullptr && script->inputActive == 1;
}

// The start of the report of a run that reached its limit. %g: a fraction of a second or a huge
// limit is shown as given, not cut to a whole number.
std::string LimitReached(double limit) {
  char shown[32];
  std::snprintf(shown, sizeof shown, "%g", limit);
  return std::string("velm: the headless run reached its limit of ") + shown;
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

// Nothing is known of the PC before its first poll: that one catches up.
HeadlessHost::HeadlessHost(const std::vector<ReplayEvent>& events, double timeout, Polls polls)
    : events_(Expand(events)), timeout_(timeout), polls_(polls), due_(-HUGE_VAL) {}

// fmin passes over a time that is not a number: such an event or limit never comes due. An
// event held back (typing into a full buffer) stays due, so every poll tries it again.
void HeadlessHost::NoteDue(const Pc& pc) {
  const double event = next_ < events_.size() ? events_[next_].time : HUGE_VAL;
  due_ = std::fmin(std::fmin(event, timeout_), pc.speaker.NextAdvance());
  // A signal is looked for every so often, also while nothing else is due.
  due_ = std::fmin(due_, pc.clock.Elapsed() + kSignalCheckSeconds);
  if (polls_ == Polls::WhenDue) SetQuietUntil(due_);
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
    case ReplayKind::Text:
      break;  // typed by Type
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
      EndRunAsShutdownDoes(pc, 0);
    case ReplayKind::Click:
      break;  // split into down and up
  }
}

bool HeadlessHost::Type(Pc& pc, const ReplayEvent& event) {
  if (event.kind == ReplayKind::Key) {
    return pc.keyboard.Push(event.text);
  }
  for (; typed_ < event.text.size(); ++typed_) {
    if (!pc.keyboard.Push(std::string(1, event.text[typed_]))) return false;
  }
  typed_ = 0;
  return true;
}

bool HeadlessHost::TypingHeld(const Pc& pc) const {
  if (next_ >= events_.size() || events_[next_].time > pc.clock.Elapsed()) return false;
  const ReplayKind kind = events_[next_].kind;
  return (kind == ReplayKind::Key || kind == ReplayKind::Text) &&
         pc.keyboard.Count() >= Keyboard::kCapacity;
}

// The release of a click that came before the typing waiting for room is part of that earlier
// line: it is not held, or a press waiting for its release would wait for ever.
void HeadlessHost::ReleaseEarlierClicks(Pc& pc, double now) {
  const int held = events_[next_].line;
  for (size_t k = next_ + 1; k < events_.size() && events_[k].time <= now;) {
    if (events_[k].kind == ReplayKind::Up && events_[k].line < held) {
      Apply(pc, events_[k]);
      events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      ++k;
    }
  }
}

double HeadlessHost::ButtonGivesUpWaiting() const {
  for (size_t k = next_ + 1; k < events_.size(); ++k) {
    if (events_[k].kind == ReplayKind::Down || events_[k].kind == ReplayKind::Up)
      return events_[k].time + kClickSeconds;
  }
  return HUGE_VAL;
}

void HeadlessHost::DropUntyped(Pc& pc, const ReplayEvent& event) {
  if (event.kind == ReplayKind::Key) {
    pc.TypeKey(event.text);
    return;
  }
  for (; typed_ < event.text.size(); ++typed_) pc.TypeKey(std::string(1, event.text[typed_]));
  typed_ = 0;
}

void HeadlessHost::Deliver(Pc& pc) {
  const double now = pc.clock.Elapsed();
  while (next_ < events_.size() && events_[next_].time <= now) {
    const ReplayEvent& event = events_[next_];
    if (event.kind == ReplayKind::Key || event.kind == ReplayKind::Text) {
      if (!Type(pc, event)) {
        ReleaseEarlierClicks(pc, now);
        // The buffer is full: the rest waits for room, unless a press or release of a later
        // line has waited behind it for the shortest press. A program waiting for the button
        // reads no key, so the keys that do not fit go as at the PC's keyboard.
        if (now < ButtonGivesUpWaiting()) return;
        DropUntyped(pc, event);
      }
    } else {
      Apply(pc, event);
    }
    ++next_;
  }
}

void HeadlessHost::CheckTimeout(Pc& pc, bool waitingForKey) const {
  if (pc.clock.Elapsed() >= timeout_) {
    std::string report = LimitReached(timeout_) + " virtual seconds";
    if (waitingForKey || ScriptAwaitsInput(shell_)) report += " while the shell waited for a key";
    if (TypingHeld(pc)) report += " with typed keys waiting for room in the keyboard buffer";
    EndRunAsShutdownDoes(pc, kTimeoutStatus, report);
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
  EndOnSignal(pc);
  if (next_ < events_.size() && events_[next_].time <= pc.clock.Elapsed()) Deliver(pc);
  pc.speaker.Advance(pc.clock.Elapsed());
  NoteDue(pc);
  CheckTimeout(pc, false);
}

void HeadlessHost::Wait(Pc& pc, double deadline, bool breakOnKey) {
  EndOnSignal(pc);
  double target = std::min(deadline, timeout_);
  // Typing held back by a full buffer cannot go on during a wait: no key is read there. A press
  // or release behind it still comes, its keys dropped.
  if (TypingHeld(pc)) {
    target = std::min(target, ButtonGivesUpWaiting());
  } else if (next_ < events_.size()) {
    target = std::min(target, events_[next_].time);
  }
  pc.clock.AdvanceTo(std::max(target, pc.clock.Elapsed()));
  pc.speaker.Advance(pc.clock.Elapsed());
  Deliver(pc);
  NoteDue(pc);
  CheckTimeout(pc, breakOnKey && std::isinf(deadline));
}

void HeadlessHost::SetPassRate(int passesPerSecond) {
  if (passesPerSecond <= 0) return;
  passSeconds_ = 1.0 / passesPerSecond;
  WantEndOfPass();
}

void HeadlessHost::EndOfPass(Pc& pc) {
  if (passSeconds_ <= 0.0) return;
  // After a pass that took longer (a wait), the passes go on at the rate, without a burst.
  const double now = pc.clock.Elapsed();
  if (nextPass_ + passSeconds_ < now) nextPass_ = now;
  nextPass_ += passSeconds_;
  pc.WaitUntil(nextPass_, false);
}

// The virtual clock moves only with polls while a program runs: the limit counts the real
// seconds of every program run so far on top of the virtual ones.
void HeadlessHost::ProgramRuns(Pc& pc, std::string_view program, double seconds) {
  EndOnSignal(pc);
  if (seconds < programSeconds_) programSecondsBefore_ += programSeconds_;  // another program
  programSeconds_ = seconds;
  if (pc.clock.Elapsed() + programSecondsBefore_ + seconds < timeout_) return;
  EndRunAsShutdownDoes(pc, kTimeoutStatus,
                       LimitReached(timeout_) + " seconds while it waited for the program " +
                           std::string(program) + " to end");
}

}  // namespace velm
