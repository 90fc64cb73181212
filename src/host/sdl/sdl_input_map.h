#pragma once
// Pure mappings from the window's input to the emulated PC: SDL keys to BIOS keys (the layout of
// the scaled screen is in host/screen_layout.h). No display needed.

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/screen_layout.h"

namespace velm {

// The BIOS key of a key press that does not come as text input (Enter, Escape, the cursor
// block, F1-F12, the keypad with Num Lock off, Ctrl with a letter); nullopt for keys the text
// input delivers or the PC does not know. `modifiers` are SDL's (KMOD_*).
std::optional<std::string> KeyForKeycode(SDL_Keycode keycode, uint16_t modifiers);

// Alt+Enter: the window goes to full screen and back; the PC sees no key.
bool IsFullScreenToggle(SDL_Keycode keycode, uint16_t modifiers);

// Shift, Ctrl, Alt, the system keys and AltGr: keys that only change others.
bool IsModifierKey(SDL_Keycode keycode);

// The BIOS keys of one text-input event (UTF-8): each character as its code page 437 code,
// as a keyboard driver of the old PC typed it; characters the code page lacks are dropped.
std::vector<std::string> KeysForText(std::string_view utf8);

}  // namespace velm
