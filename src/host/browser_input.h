#pragma once
// The web page's keys: a browser key press (KeyboardEvent.key) to the BIOS key it types, mapped
// as the window maps its keys. Pure, so it is tested without a browser.

#include <optional>
#include <string>
#include <string_view>

namespace velm {

// One printable character (32-126) types itself, one beyond ASCII its code page 437 code; Enter,
// Backspace, Tab, Escape, the arrows, Home, End, PageUp, PageDown, Insert, Delete and F1-F12 type
// their BIOS keys; anything else (Shift, dead keys, characters code page 437 lacks) types nothing.
std::optional<std::string> KeyForBrowserKey(std::string_view key);

}  // namespace velm
