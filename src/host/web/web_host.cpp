#include "host/web/web_host.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/browser_input.h"
#include "host/host_wait.h"
#include "host/screen_layout.h"
#include "host/web/web_imports.h"
#include "platform/pc.h"

namespace velm {

namespace {

// A point on the canvas to the pixel of the current screen under it.
void MovePointer(Pc& pc, const std::array<int32_t, kWebEventFields>& fields) {
  const ScreenRect shown{0, 0, fields[2], fields[3]};
  const PixelPoint pixel = PointToPixel(fields[0], fields[1], shown, FrameSizeOf(pc.vga));
  pc.mouse.MoveToPixel(pixel.x, pixel.y);
}

}  // namespace

void WebHost::Poll(Pc& pc) {
  // A working program takes most of its polls on the time read last: reading it costs more in
  // the browser than a pass of a quick statement. An idle one reads it at every poll.
  if (!times_.Due(pc)) return;
  const SteadyClock::time_point now = times_.Read(pc);
  const bool quiet = idle_.Quiet(pc, now);
  if (pump_.Due(now)) TakeEvents(pc);
  if (quiet) {
    double seconds =
        idle_.QuietSeconds(now) >= kDeepIdleAfterSeconds
            ? kDeepIdleSleepSeconds
            : IdleSleepSeconds(pc.clock.Elapsed(), RefreshPeriod(pc.vga), kIdleSleepSeconds);
    if (Stale(pc.vga)) seconds = std::min(seconds, SecondsUntilPresent());
    Yield(pc, seconds);
  } else if (SecondsBetween(lastYield_, now) >= kBusySliceSeconds) {
    Yield(pc, 0.0);
  }
}

void WebHost::Wait(Pc& pc, double deadline, bool breakOnKey) {
  const SteadyClock::time_point now = times_.Read(pc);
  double step = WaitTurnSeconds(pc, deadline, breakOnKey, kWaitStepSeconds, [&] {
    pump_.Taken(now);
    return TakeEvents(pc);
  });
  if (step <= 0.0) return;
  if (Stale(pc.vga)) step = std::min(step, SecondsUntilPresent());
  Yield(pc, step);
}

void WebHost::Yield(Pc& pc, double seconds) {
  velm_web_work(static_cast<double>(pc.work));
  velm_web_yield(std::max(seconds, 0.0) * 1000.0);
  lastYield_ = times_.Read(pc);
  pump_.Taken(lastYield_);
  TakeEvents(pc);
}

bool WebHost::TakeEvents(Pc& pc) {
  const bool handled = PumpEvents(pc);
  Service(pc);
  return handled;
}

// The page sleeps a fixed time, and events that come meanwhile are delivered on waking: the
// program must then run on, not sleep again before it has read them.
bool WebHost::PumpEvents(Pc& pc) {
  const bool any = DeliverEvents(pc);
  if (any) idle_.InputDelivered(SteadyClock::now());
  return any;
}

bool WebHost::DeliverEvents(Pc& pc) {
  bool any = false;
  if (deferredRelease_) {
    // Later events wait behind the release, in their order.
    if (SecondsBetween(pressedAt_, SteadyClock::now()) < kShortestPressSeconds) return false;
    Press(pc, *deferredRelease_, false);
    deferredRelease_.reset();
    any = true;
  }
  int pressed = 0;  // buttons that went down in this pump
  std::array<int32_t, kWebEventFields> fields{};
  std::array<char, kWebKeyTextSize> text{};
  for (;;) {
    const auto kind = static_cast<WebEvent>(
        velm_web_next_event(fields.data(), text.data(), static_cast<int>(text.size())));
    if (kind == WebEvent::None) return any;
    any = true;
    switch (kind) {
      case WebEvent::Pointer:
        MovePointer(pc, fields);
        break;
      case WebEvent::Press:
        pressed |= fields[4] & 3;
        Press(pc, fields, true);
        break;
      case WebEvent::Release:
        if ((fields[4] & pressed) != 0) {
          deferredRelease_ = fields;
          return true;
        }
        Press(pc, fields, false);
        break;
      case WebEvent::Key:
        text.back() = '\0';
        if (const std::optional<std::string> key = KeyForBrowserKey(text.data())) {
          pc.TypeKey(*key);
        }
        break;
      case WebEvent::Launch:
        text.back() = '\0';
        pendingLaunch_ = std::string(text.data());
        break;
      case WebEvent::None:
        break;
    }
  }
}

void WebHost::EndOfPass(Pc& pc) {
  (void)pc;
  if (!pendingLaunch_) return;
  const std::string name = std::move(*pendingLaunch_);
  pendingLaunch_.reset();
  const std::string refusal = launcher_ ? launcher_(name) : std::string("velm cannot run it here");
  velm_web_launched(name.c_str(), refusal.c_str());
}

bool WebHost::ConfirmShutdown(Pc& pc) {
  Present(pc);  // the desktop as it is, under the page's question
  const bool end = velm_web_confirm_end() != 0;
  const SteadyClock::time_point now = SteadyClock::now();
  lastYield_ = now;
  pump_.Taken(now);
  idle_.InputDelivered(now);
  return end;
}

void WebHost::Press(Pc& pc, const std::array<int32_t, kWebEventFields>& fields, bool down) {
  const int bit = fields[4] & 3;
  // The pointer moves first, so the button changes at the event's own position.
  MovePointer(pc, fields);
  buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
  pc.mouse.SetButtons(buttons_);
  if (down) pressedAt_ = SteadyClock::now();
}

void WebHost::Service(Pc& pc) {
  pc.speaker.Advance(pc.clock.Elapsed());
  PresentIfDue(pc);
}

double WebHost::SecondsUntilPresent() const {
  const double since = SecondsBetween(lastPresent_, SteadyClock::now());
  return std::max(0.0, kRefreshSeconds - since);
}

void WebHost::PresentIfDue(Pc& pc) {
  if (!Stale(pc.vga)) return;
  const SteadyClock::time_point now = SteadyClock::now();
  if (SecondsBetween(lastPresent_, now) < kRefreshSeconds) return;
  lastPresent_ = now;
  Present(pc);
}

void PresentScreen(const Vga& vga, RgbFrame& frame, std::vector<uint8_t>& rgba) {
  vga.Render(frame);
  const size_t count = frame.pixels.size();
  rgba.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = frame.pixels[i];
    uint8_t* out = &rgba[i * 4];
    out[0] = static_cast<uint8_t>(p >> 16);
    out[1] = static_cast<uint8_t>(p >> 8);
    out[2] = static_cast<uint8_t>(p);
    out[3] = 0xFF;
  }
  const ScreenSize shown = LogicalSize({frame.width, frame.height});
  velm_web_present(rgba.data(), frame.width, frame.height, shown.width, shown.height);
}

void WebHost::Present(Pc& pc) {
  shownChange_ = pc.vga.ChangeCount();
  PresentScreen(pc.vga, frame_, rgba_);
  ++presents_;
}

}  // namespace velm
