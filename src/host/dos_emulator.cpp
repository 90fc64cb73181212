/*
 * Chooses the host command that runs DOS programs, from the run's options or by looking for
 * dosbox.
 */
#include "host/dos_emulator.h"

#include "platform/command/external_program.h"

namespace velm {

namespace {

constexpr const char* kDosBox = "dosbox";

}  // namespace

std::string DefaultDosEmulator(bool headless) {
  const std::string found = HostExecutable(kDosBox);
  if (found == kDosBox) return "";
  const std::string dosbox = std::string(kDosBox) + " -exit {}";
  return headless ? "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + dosbox : dosbox;
}

std::string DosEmulatorFor(const RunOptions& options) {
  // The flag decides, not the text, so a given empty command stays empty.
  if (options.dosEmulatorGiven) return options.dosEmulator;
  return DefaultDosEmulator(options.headless);
}

}  // namespace velm
