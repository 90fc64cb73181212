#pragma once
// The web page's run of velm: the shell on the real clock, drawn into the page's canvas, heard
// through Web Audio, with drive C: mounted from the drive embedded in the page.

#include <filesystem>

#include "host/run_options.h"

namespace velm {

// Runs until the program ends; the last screen (a run-time error's report on the text screen)
// stays on the canvas. Returns the exit status.
int RunInPage(const RunOptions& options, const std::filesystem::path& root);

// A headless run on the virtual clock (`?replay=`) whose last screen is drawn on the canvas.
int RunReplayInPage(const RunOptions& options, const std::filesystem::path& root);

}  // namespace velm
