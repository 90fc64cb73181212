#pragma once
// The emulated PC the shell runs on: display, keyboard, mouse driver, clock, speaker and DOS,
// bundled with the calls that poll the front end.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/devices/clock.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse_driver.h"
#include "platform/devices/random.h"
#include "platform/devices/speaker.h"
#include "platform/display/vga.h"
#include "platform/dos/dos.h"
#include "platform/host.h"

namespace velm {

struct PcOptions {
  bool virtualClock = true;
  double startSeconds = -1.0;  // seconds past midnight; < 0: virtual 12:00:00, real: host time
  CalendarDate date{};         // virtual clock only
  bool mouseInstalled = true;
  std::string comspec;      // COMSPEC of the emulated environment ("" = "\COMMAND.COM")
  std::string dosEmulator;  // host command that runs DOS executables ("" = none installed)
};

struct Pc {
  // Virtual time one polling call costs.
  static constexpr double kPollSeconds = 0.0001;

  explicit Pc(const PcOptions& options = {});
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  PcOptions options;
  Clock clock;
  Vga vga;
  Keyboard keyboard;
  MouseDriver mouse;
  Speaker speaker;
  Dos dos;
  Random random;
  Host* host = nullptr;
  // Counts work the program did (script statements, drawing); a front end sleeps only while
  // polls come without work in between.
  uint64_t work = 0;
  // When set, what the command interpreter shows on the screen is also appended here (lines
  // end in "\n"): `velm --exec` and tests read it.
  std::string* transcript = nullptr;
  // The DOS console device CON: this screen and keyboard.
  std::unique_ptr<DosConsole> console;

  // --- polling calls: each gives the front end control -----------------------------------
  // Called many times a pass: kept inline.
  void Poll() {
    if (clock.IsVirtual()) {
      clock.Advance(kPollSeconds);
      if (host != nullptr && clock.Elapsed() >= host->QuietUntil()) host->Poll(*this);
    } else if (host != nullptr) {
      host->Poll(*this);
    }
  }
  float TimerSeconds() {
    Poll();
    return clock.TimerSeconds();
  }
  std::string ReadKey();  // never waits
  // The same into `key`: "" when none.
  void ReadKey(std::string& key) {
    Poll();
    keyboard.Read(key);
  }
  // Valid until the next call.
  const MouseReading& MouseStatus() {
    Poll();
    // A pointer shown across a mode change is drawn again in the new mode.
    return mouse.RefreshedStatus();
  }
  void WaitRetrace();  // returns once bit 3 of port 3DAh is set
  uint8_t InPort(uint16_t port);
  void OutPort(uint16_t port, uint8_t value);
  // n seconds or until a key (which stays in the buffer); 0 waits for a key.
  void SleepSeconds(double seconds);
  // Waits until Clock::Elapsed reaches deadline (or a key comes, with breakOnKey).
  void WaitUntil(double deadline, bool breakOnKey);
  // One turn of such a wait as a PC without a front end makes it: the virtual clock jumps to
  // the deadline (a wait for a key that cannot come ends the run), the real one sleeps a little.
  void WaitAlone(double deadline);

  // --- devices that wait ------------------------------------------------------------------
  void Beep();  // never waits
  // Both return when their last tone has started (foreground) or the background queue has room.
  // An Escape in the keyboard buffer ends such a wait and stops the sound; the key stays there,
  // so a window whose script plays can always be closed.
  void PlayTone(double frequency, double ticks);
  void PlayMusic(std::string_view text);
  // A key from the front end: into the BIOS buffer, or dropped with a beep when it is full.
  void TypeKey(const std::string& key);

  // --- DOS --------------------------------------------------------------------------------
  // Runs a line through the command interpreter and waits; "" runs it interactively.
  void RunCommand(std::string_view line);
  void DeleteFiles(std::string_view pattern) { dos.DeleteFiles(pattern); }
  void SetScreenMode(int mode) { vga.SetScreenMode(mode); }

  // Image files: 0xFD, segment, offset, length (little-endian words), then the bytes.
  void SaveImageFile(std::string_view path, const ImageBuffer& image, size_t bytes);
  // Loads into image without growing it: never writes past its end. Throws DosError for a file
  // that is not of this form ("Bad file format").
  void LoadImageFile(std::string_view path, ImageBuffer& image);

 private:
  void WaitForSound(double deadline);
};

}  // namespace velm
