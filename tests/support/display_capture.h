#pragma once
// What an X server shows: its whole screen read back, for window tests that look at the picture
// a window really presents (borders, place and scale included) rather than at velm's own shot.

#include <optional>
#include <string>

#include "support/png_reader.h"

namespace velm::testing {

// The root window of `display` with everything on it; nullopt when no X library was built in or
// the display cannot be read.
std::optional<Png> CaptureDisplay(const std::string& display);

}  // namespace velm::testing
