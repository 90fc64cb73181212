#pragma once
// The web page's side of the emulated PC. The program's polls and waits take the page's queued
// input, present a frame when one is due and give the browser its turns: a busy program yields
// briefly every few milliseconds, an idle one sleeps (to the next retrace at first, then a clock
// tick at a time) until input comes.
// The program's stack survives each turn through Asyncify, so the shell runs unchanged.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/host_wait.h"
#include "host/idle_pacing.h"
#include "host/time_read_pacer.h"
#include "host/web/web_imports.h"
#include "platform/display/vga.h"
#include "platform/host.h"

namespace velm {

// Draws the screen of `vga` on the canvas, through `frame` and `rgba` (kept for the next call).
void PresentScreen(const Vga& vga, RgbFrame& frame, std::vector<uint8_t>& rgba);

class WebHost : public Host {
 public:
  // Input is taken at most this often by polls.
  static constexpr double kPumpSeconds = 0.001;
  // A program that keeps working still gives the browser a turn this often.
  static constexpr double kBusySliceSeconds = 0.012;
  // Idle sleeps: at first short and ending inside the next retrace (a program spinning on the
  // status port sees every one); once the program has done nothing for a while, a clock tick
  // at a time (input and due frames end them at once). Waits sleep up to kWaitStepSeconds.
  static constexpr double kIdleSleepSeconds = 0.001;
  static constexpr double kDeepIdleAfterSeconds = 0.05;
  static constexpr double kDeepIdleSleepSeconds = 0.05;
  static constexpr double kWaitStepSeconds = 0.1;
  // Frames are presented at most once a display refresh.
  static constexpr double kRefreshSeconds = 1.0 / 60.0;
  // The shortest time a button is down, as a replay's click holds it.
  static constexpr double kShortestPressSeconds = 0.05;

  // Starts a desk script by its name between two passes; returns why it did not, "" when it did.
  using Launcher = std::function<std::string(const std::string& name)>;

  WebHost() { WantEndOfPass(); }
  void Poll(Pc& pc) override;
  void Wait(Pc& pc, double deadline, bool breakOnKey) override;
  void EndOfPass(Pc& pc) override;
  bool ConfirmShutdown(Pc& pc) override;
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

  // Draws the current screen now (the last one, when the program has ended).
  void Present(Pc& pc);
  uint64_t Presents() const { return presents_; }

 private:
  using SteadyClock = std::chrono::steady_clock;
  bool PumpEvents(Pc& pc);     // true when there was an event, which ends the program's idleness
  bool DeliverEvents(Pc& pc);  // PumpEvents' work
  bool TakeEvents(Pc& pc);     // PumpEvents, then Service; whether there were events
  void Press(Pc& pc, const std::array<int32_t, kWebEventFields>& fields, bool down);
  void Yield(Pc& pc, double seconds);
  void Service(Pc& pc);  // the speaker told the time, a due frame
  void PresentIfDue(Pc& pc);
  double SecondsUntilPresent() const;
  bool Stale(const Vga& vga) const { return vga.ChangeCount() != shownChange_; }

  IdleTracker idle_;
  TimeReadPacer times_;
  Launcher launcher_;
  std::optional<std::string> pendingLaunch_;  // asked for in a poll, started at the pass's end
  int buttons_ = 0;
  // A release that came in the same turn as its press waits until the button has been down for
  // kShortestPressSeconds, so the program's polls see it down however short the click.
  std::optional<std::array<int32_t, kWebEventFields>> deferredRelease_;
  SteadyClock::time_point pressedAt_{};
  PumpTimer pump_{kPumpSeconds};
  SteadyClock::time_point lastYield_{};
  SteadyClock::time_point lastPresent_{};
  uint64_t shownChange_ = ~uint64_t{0};
  uint64_t presents_ = 0;
  RgbFrame frame_;
  std::vector<uint8_t> rgba_;
};

}  // namespace velm
