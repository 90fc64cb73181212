#pragma once
// The window's side of the emulated PC: the program's polls and waits pump SDL's events (pointer,
// buttons, keys, closing the window), present a frame when one is due, keep the sound queue fed,
// and sleep a little while the program only spins, so an idle desktop costs almost nothing.

#include <SDL_events.h>

#include <chrono>
#include <cstdint>

#include "host/host_wait.h"
#include "host/idle_pacing.h"
#include "host/time_read_pacer.h"
#include "platform/host.h"

namespace velm {

class DisplayWatch;
class SdlScreen;
class SdlAudioSink;
class SessionRecorder;

class SdlHost : public Host {
 public:
  // Events are pumped at most this often by polls.
  static constexpr double kPumpSeconds = 0.001;
  // The longest sleep of an idle poll; once the program has been idle a while, longer sleeps
  // (events still wake it at once). And the longest step of a wait.
  static constexpr double kIdleSleepSeconds = 0.001;
  static constexpr double kDeepIdleAfterSeconds = 0.05;
  static constexpr double kDeepIdleSleepSeconds = 0.004;
  static constexpr double kWaitStepSeconds = 0.005;

  // `audio` and `recorder` may be null; `passRate` > 0 limits the main loop's passes a second.
  SdlHost(SdlScreen& screen, SdlAudioSink* audio, SessionRecorder* recorder, int passRate);

  void Poll(Pc& pc) override;
  void Wait(Pc& pc, double deadline, bool breakOnKey) override;
  void EndOfPass(Pc& pc) override;
  // After the program has ended with a report on the screen: shows that screen until a key is
  // pressed or the window is closed.
  void HoldFinalScreen(const Pc& pc);
  // Ends the run when the display that `watch` watches is lost (may be null).
  void WatchDisplay(const DisplayWatch* watch) { display_ = watch; }

 private:
  using TimePoint = std::chrono::steady_clock::time_point;
  // A signal or a lost display ends the run as the shutdown does; every pump and wait looks.
  void EndIfAsked(Pc& pc);
  // Handles every waiting event; true when there was one.
  bool PumpEvents(Pc& pc);
  bool TakeEvents(Pc& pc);  // PumpEvents, then Service; whether there were events
  void Handle(Pc& pc, const SDL_Event& event);
  // Waits up to `seconds` for an event and handles it (and any that follow); true when one came.
  bool AwaitEvent(Pc& pc, double seconds);
  void Service(Pc& pc);  // sound, the recorded pointer, a due frame
  void PresentIfDue(Pc& pc);
  double SecondsUntilPresent(const Pc& pc) const;
  void IdleSleep(Pc& pc);
  void MovePointer(Pc& pc, int windowX, int windowY);
  void Type(Pc& pc, const std::string& key);
  void RecordPointer(Pc& pc);
  [[noreturn]] void CloseWindow(Pc& pc);

  SdlScreen& screen_;
  SdlAudioSink* audio_;
  SessionRecorder* recorder_;
  const DisplayWatch* display_ = nullptr;
  double passSeconds_;
  int buttons_ = 0;
  IdleTracker idle_;
  TimeReadPacer times_;
  PumpTimer pump_{kPumpSeconds};
  TimePoint lastPresent_{};
  TimePoint nextPass_{};
};

}  // namespace velm
