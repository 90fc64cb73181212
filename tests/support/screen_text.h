#pragma once
// Looks for text on the screen the way the shell draws it: each character in the 8x8 font, one
// colour on the set bits and any other colour around them.

#include <string_view>

#include "platform/display/vga.h"

namespace velm::testing {

// True when `text` stands anywhere on the screen in one colour, the cells' other pixels all of
// other colours (the pointer covering a letter hides it).
bool ShowsText(const Vga& vga, std::string_view text);

}  // namespace velm::testing
