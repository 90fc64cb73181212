#pragma once
// velm in a real SDL2 window: real clock, real mouse, keyboard and sound.

#include <filesystem>

#include "host/run_options.h"

namespace velm {

// Runs the shell in a window until it ends; returns the exit status. Without a display it
// prints a message that names --headless and returns 1.
int RunWindowed(const RunOptions& options, const std::filesystem::path& root);

}  // namespace velm
