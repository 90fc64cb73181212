#pragma once
// Pure mappings from the window's input to the emulated PC: SDL keys to BIOS keys (the layout of
// the scaled screen is in host/screen_layout.h). No display needed.

#include <SDL_keycode.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/screen_layout.h"

namespace velm {

// The BIOS key of a key press that does not come as text input (Enter, Escape, the cursor
// block, F1-F12, the keypad with Num Lock off); nullopt for keys the text input delivers or the
// PC does not know.
std::optional<std::string> KeyForKeycode(SDL_Keycode keycode, bool numLock);

// Shift, Ctrl, Alt, the system keys and AltGr: keys that only change others.
bool IsModifierKey(SDL_Keycode keycode);

// The BIOS keys of one text-input event (UTF-8): every character 32-126, others dropped.
std::vector<std::string> KeysForText(std::string_view utf8);

}  // namespace velm
