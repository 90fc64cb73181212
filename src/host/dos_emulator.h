#pragma once
// The DOS emulator velm starts DOS programs (".COM", ".EXE") through.

#include <string>

#include "host/run_options.h"

namespace velm {

// DOSBox from the host PATH when --dos-emulator is not given, told to end when the program does
// ("dosbox -exit {}"); in a headless run with SDL's dummy video and audio, so it opens no window
// and no sound device either. "" when there is no dosbox.
std::string DefaultDosEmulator(bool headless);

// The emulator command of a run: --dos-emulator as given ("" for none), else the default.
std::string DosEmulatorFor(const RunOptions& options);

}  // namespace velm
