#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <thread>

#include "host/host_wait.h"
#include "host/run_end.h"
#include "host/sdl/display_watch.h"
#include "host/sdl/sdl_audio_sink.h"
#include "host/sdl/sdl_input_map.h"
#include "host/sdl/sdl_screen.h"
#include "host/sdl/session_recorder.h"
#include "host/velm_run.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace velm {

namespace {

using SteadyClock = std::chrono::steady_clock;

// These bits make up the mask given to the emulated mouse: left 1, right 2, both 3. Other buttons
// give 0, which Handle ignores.
int ButtonBit(uint8_t sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return 1;
  if (sdlButton == SDL_BUTTON_RIGHT) return 2;
  return 0;
}

}  // namespace

SdlHost::SdlHost(SdlScreen& screen, SdlAudioSink* audio, SessionRecorder* recorder, int passRate)
    : screen_(screen),
      audio_(audio),
      recorder_(recorder),
      passSeconds_(passRate > 0 ? 1.0 / passRate : 0.0) {
  if (passSeconds_ > 0.0) WantEndOfPass();  // it keeps the passes to their rate
}

void SdlHost::Poll(Pc& pc) {
  // A working program takes most of its polls on the time read last (a reading costs more than a
  // pass of a quick statement on some machines); an idle one reads it at every poll.
  if (!times_.Due(pc)) return;
  const SteadyClock::time_point now = times_.Read(pc);
  const bool quiet = idle_.Quiet(pc, now);
  if (pump_.Due(now)) TakeEvents(pc);
  if (quiet) IdleSleep(pc);
}

void SdlHost::Wait(Pc& pc, double deadline, bool breakOnKey) {
  const SteadyClock::time_point now = times_.Read(pc);
  double step = WaitTurnSeconds(pc, deadline, breakOnKey, kWaitStepSeconds, [&] {
    pump_.Taken(now);
    return TakeEvents(pc);
  });
  if (step <= 0.0) return;
  if (screen_.Stale(pc.vga)) step = std::min(step, SecondsUntilPresent(pc));
  if (step > 0.0 && AwaitEvent(pc, step)) Service(pc);
}

void SdlHost::EndOfPass(Pc& pc) {
  if (passSeconds_ <= 0.0) return;
  SteadyClock::time_point now = times_.Read(pc);
  const auto period = std::chrono::duration_cast<SteadyClock::duration>(
      std::chrono::duration<double>(passSeconds_));
  // After a stall the passes go on at the rate, without a burst to catch up.
  if (nextPass_ == SteadyClock::time_point{} || nextPass_ + period < now) nextPass_ = now;
  nextPass_ += period;
  while ((now = times_.Read(pc)) < nextPass_) {
    if (pump_.Due(now)) TakeEvents(pc);
    double step = std::min(SecondsBetween(now, nextPass_), kWaitStepSeconds);
    if (screen_.Stale(pc.vga)) step = std::min(step, SecondsUntilPresent(pc));
    if (step > 0.0 && AwaitEvent(pc, step)) Service(pc);
  }
}

void SdlHost::HoldFinalScreen(const Pc& pc) {
  // Keys typed before the report came do not dismiss it.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  screen_.Damage();
  for (;;) {
    if (screen_.Stale(pc.vga)) screen_.Present(pc.vga);
    // A signal or a lost display ends the hold as a key does (looked for every 0.1 s).
    if (PendingEndSignal() != 0 || (display_ != nullptr && display_->Lost())) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 100) == 0) continue;
    switch (event.type) {
      case SDL_QUIT:
        return;
      case SDL_KEYDOWN:
        // A modifier alone (as in Alt+Tab to another window) is no answer.
        if (!IsModifierKey(event.key.keysym.sym)) return;
        break;
      case SDL_WINDOWEVENT:
        screen_.Damage();
        break;
      default:
        break;
    }
  }
}

void SdlHost::EndIfAsked(Pc& pc) {
  EndOnSignal(pc);
  if (display_ != nullptr && display_->Lost()) {
    EndRunAsShutdownDoes(pc, kDisplayLostStatus, "velm: the display was lost");
  }
}

bool SdlHost::PumpEvents(Pc& pc) {
  EndIfAsked(pc);
  bool any = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    Handle(pc, event);
    any = true;
  }
  return any;
}

bool SdlHost::TakeEvents(Pc& pc) {
  const bool handled = PumpEvents(pc);
  Service(pc);
  return handled;
}

bool SdlHost::AwaitEvent(Pc& pc, double seconds) {
  if (seconds >= 0.001) {
    SDL_Event event;
    const bool came = SDL_WaitEventTimeout(&event, static_cast<int>(seconds * 1000.0)) != 0;
    // The wait pumped the events itself: the next poll need not pump again at once.
    pump_.Taken(times_.Read(pc));
    EndIfAsked(pc);
    if (!came) return false;
    Handle(pc, event);
    PumpEvents(pc);
    return true;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return false;
}

void SdlHost::Handle(Pc& pc, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      CloseWindow(pc);
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          screen_.Damage();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      MovePointer(pc, event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int bit = ButtonBit(event.button.button);
      if (bit == 0) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      MovePointer(pc, event.button.x, event.button.y);
      RecordPointer(pc);
      buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
      pc.mouse.SetButtons(buttons_);
      if (recorder_ != nullptr) recorder_->Button(pc.clock.Elapsed(), bit, down);
      break;
    }
    case SDL_KEYDOWN: {
      const SDL_Keysym& keysym = event.key.keysym;
      if (IsFullScreenToggle(keysym.sym, keysym.mod)) {
        if (event.key.repeat == 0) screen_.ToggleFullScreen();
        break;
      }
      if (const std::optional<std::string> key = KeyForKeycode(keysym.sym, keysym.mod)) {
        Type(pc, *key);
      }
      break;
    }
    case SDL_TEXTINPUT:
      for (const std::string& key : KeysForText(event.text.text)) Type(pc, key);
      break;
    default:
      break;
  }
}

void SdlHost::Service(Pc& pc) {
  if (audio_ != nullptr) audio_->Pump();
  pc.speaker.Advance(pc.clock.Elapsed());
  RecordPointer(pc);
  PresentIfDue(pc);
}

void SdlHost::RecordPointer(Pc& pc) {
  if (recorder_ == nullptr) return;
  const MouseReading reading = pc.mouse.Pointer();
  recorder_->Move(pc.clock.Elapsed(), reading.x, reading.y);
}

double SdlHost::SecondsUntilPresent(const Pc& pc) const {
  (void)pc;
  // Measured from the last present, not from the last change: with a 16 ms refresh and a present
  // 10 ms ago, 6 ms remain.
  const double since = SecondsBetween(lastPresent_, SteadyClock::now());
  return std::max(0.0, screen_.RefreshSeconds() - since);
}

void SdlHost::PresentIfDue(Pc& pc) {
  if (!screen_.Stale(pc.vga)) return;
  const SteadyClock::time_point now = SteadyClock::now();
  if (SecondsBetween(lastPresent_, now) < screen_.RefreshSeconds()) return;
  lastPresent_ = now;
  screen_.Present(pc.vga);
  // A present takes a while (more at a large scale): the clock is fed the time after it, so that
  // a tone the program starts next starts now, not when the poll began. (No reading for the
  // pacer: its rate is that of the program's polls.)
  pc.clock.FeedRealTime(SteadyClock::now());
}

void SdlHost::IdleSleep(Pc& pc) {
  // A short quiet spell gets sleeps of about 1 ms; after 50 ms of quiet they may reach 4 ms.
  const bool deep = idle_.QuietSeconds(SteadyClock::now()) >= kDeepIdleAfterSeconds;
  double seconds = IdleSleepSeconds(pc.clock.Elapsed(), RefreshPeriod(pc.vga),
                                    deep ? kDeepIdleSleepSeconds : kIdleSleepSeconds);
  if (screen_.Stale(pc.vga)) seconds = std::min(seconds, SecondsUntilPresent(pc));
  // Nothing left to sleep, perhaps because a frame is due now: show it here, since the pump in
  // Poll may have been skipped.
  if (seconds <= 0.0) {
    PresentIfDue(pc);
    return;
  }
  if (AwaitEvent(pc, seconds)) Service(pc);
}

void SdlHost::MovePointer(Pc& pc, int windowX, int windowY) {
  const PixelPoint pixel = screen_.PixelAt(pc.vga, windowX, windowY);
  pc.mouse.MoveToPixel(pixel.x, pixel.y);
}

void SdlHost::Type(Pc& pc, const std::string& key) {
  // The pointer's place goes into the recording ahead of the key, at the same point of the
  // session.
  RecordPointer(pc);
  if (recorder_ != nullptr) recorder_->Key(pc.clock.Elapsed(), key);
  pc.TypeKey(key);
}

void SdlHost::CloseWindow(Pc& pc) {
  EndRunAsShutdownDoes(pc, 0);
}

}  // namespace velm
