/*
 * Runs the emulated PC's polling and waiting calls against one clock. Key reads and reads of port
 * 3DAh poll first, which moves a virtual clock on and can give the front end control. Waits are
 * loops: each turn goes to the host or, without one, to WaitAlone, and the end condition is tested
 * again afterwards. Tones and music take their deadline from the speaker and wait for it in
 * WaitForSound, which Escape can cut short.
 */
#include "platform/pc.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/command/command_interpreter.h"
#include "platform/command/console_device.h"
#include "platform/program_end.h"

namespace velm {

namespace {

Clock MakeClock(const PcOptions& options) {
  if (options.virtualClock) {
    double start = options.startSeconds >= 0.0 ? options.startSeconds : 12.0 * 3600.0;
    return Clock::Virtual(start, options.date);
  }
  return Clock::Real(options.startSeconds);
}

constexpr char kEscapeKey[] = "\x1b";

// Vertical retrace: the last part of every refresh.
constexpr double kRetraceSeconds = 0.0007;

}  // namespace

// Pc declares clock and vga before mouse, so both are already constructed when mouse receives
// them; keep that order.
Pc::Pc(const PcOptions& opts) : options(opts), clock(MakeClock(opts)), mouse(vga, clock) {
  mouse.SetInstalled(opts.mouseInstalled);
  console = MakeConsoleDevice(*this);
  dos.SetConsole(console.get());
}

std::string Pc::ReadKey() {
  std::string key;
  ReadKey(key);
  return key;
}

uint8_t Pc::InPort(uint16_t port) {
  if (port != 0x3DA) return vga.InPort(port);
  // Moves a virtual clock on by 0.1 ms, less than the 0.7 ms retrace; without it WaitRetrace could
  // spin forever on a clock that stands still.
  Poll();
  const double period = vga.Mode() == 12 ? 1.0 / 60.0 : 1.0 / 70.0;
  const double phase = std::fmod(clock.Elapsed(), period);
  // At 70 Hz a refresh lasts about 14.29 ms, so bits 0 and 3 are set from about 13.59 ms on.
  return phase >= period - kRetraceSeconds ? 0x09 : 0x00;
}

void Pc::OutPort(uint16_t port, uint8_t value) {
  vga.OutPort(port, value);
}

void Pc::WaitRetrace() {
  while ((InPort(0x3DA) & 0x08) == 0) {
  }
}

void Pc::WaitUntil(double deadline, bool breakOnKey) {
  for (;;) {
    if (breakOnKey && keyboard.HasKey()) return;
    const double now = clock.Elapsed();
    if (now >= deadline) return;
    if (host != nullptr) {
      host->Wait(*this, deadline, breakOnKey);
    } else {
      WaitAlone(deadline);
    }
  }
}

void Pc::WaitAlone(double deadline) {
  const double now = clock.Elapsed();
  if (now >= deadline) return;
  if (clock.IsVirtual()) {
    if (std::isinf(deadline)) throw ProgramEnd{124, "waiting for a key that no one can type"};
    clock.AdvanceTo(deadline);
  } else {
    // Sleeps 10 ms at most, so with 0.25 s left WaitUntil still looks for a key between naps.
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(deadline - now, 0.01)));
  }
}

void Pc::SleepSeconds(double seconds) {
  Poll();
  const double deadline =
      seconds > 0.0 ? clock.Elapsed() + seconds : std::numeric_limits<double>::infinity();
  WaitUntil(deadline, true);
}

void Pc::Beep() {
  speaker.Beep(clock.Elapsed());
}

void Pc::WaitForSound(double deadline) {
  for (;;) {
    if (clock.Elapsed() >= deadline) return;  // a statement that need not wait stops nothing
    if (keyboard.Holds(kEscapeKey)) {
      speaker.Stop(clock.Elapsed());
      return;
    }
    // Not breaking on any key: one typed earlier may wait in the buffer. The host returns after
    // each event it delivers, so the Escape is seen at once.
    if (host != nullptr) {
      host->Wait(*this, deadline, false);
    } else {
      WaitUntil(deadline, false);
    }
  }
}

void Pc::PlayTone(double frequency, double ticks) {
  WaitForSound(speaker.PlayTone(clock.Elapsed(), frequency, ticks));
}

void Pc::PlayMusic(std::string_view text) {
  WaitForSound(speaker.PlayMusic(clock.Elapsed(), text));
}

void Pc::TypeKey(const std::string& key) {
  if (!keyboard.Push(key)) Beep();
}

void Pc::RunCommand(std::string_view line) {
  RunCommandLine(*this, line);
}

}  // namespace velm
