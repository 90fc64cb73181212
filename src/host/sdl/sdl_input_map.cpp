/*
 * Turns SDL key presses and typed text into the strings that SdlHost types into the emulated PC. A
 * key press goes through the Ctrl-letter rule and then two constant tables, while text is
 * converted character by character. The two paths must not overlap: a key found here that SDL also
 * delivers as text would be typed twice. No state is kept between calls.
 */
#include "host/sdl/sdl_input_map.h"

#include <array>
#include <cstdint>

#include "host/code_page.h"
#include "platform/devices/keyboard.h"

namespace velm {

namespace {

struct KeyMapping {
  SDL_Keycode keycode;
  uint8_t ascii;  // 0: extended key with `scanCode`
  uint8_t scanCode;
};

// The size is written out: an extra row fails to compile, but a size left too large adds zeroed
// rows that match keycode 0.
constexpr std::array<KeyMapping, 27> kKeyMappings = {{
    {SDLK_RETURN, 13, 0},
    {SDLK_KP_ENTER, 13, 0},
    {SDLK_BACKSPACE, 8, 0},
    {SDLK_TAB, 9, 0},
    {SDLK_ESCAPE, 27, 0},
    {SDLK_UP, 0, scan::kUp},
    {SDLK_DOWN, 0, scan::kDown},
    {SDLK_LEFT, 0, scan::kLeft},
    {SDLK_RIGHT, 0, scan::kRight},
    {SDLK_HOME, 0, scan::kHome},
    {SDLK_END, 0, scan::kEnd},
    {SDLK_PAGEUP, 0, scan::kPageUp},
    {SDLK_PAGEDOWN, 0, scan::kPageDown},
    {SDLK_INSERT, 0, scan::kInsert},
    {SDLK_DELETE, 0, scan::kDelete},
    {SDLK_F1, 0, scan::kF1},
    {SDLK_F2, 0, scan::kF1 + 1},
    {SDLK_F3, 0, scan::kF1 + 2},
    {SDLK_F4, 0, scan::kF1 + 3},
    {SDLK_F5, 0, scan::kF1 + 4},
    {SDLK_F6, 0, scan::kF1 + 5},
    {SDLK_F7, 0, scan::kF1 + 6},
    {SDLK_F8, 0, scan::kF1 + 7},
    {SDLK_F9, 0, scan::kF1 + 8},
    {SDLK_F10, 0, scan::kF10},
    {SDLK_F11, 0, scan::kF11},
    {SDLK_F12, 0, scan::kF12},
}};

// The keypad with Num Lock off is a second cursor block (with it on, the digits come as text).
constexpr std::array<KeyMapping, 10> kKeypadMappings = {{
    {SDLK_KP_8, 0, scan::kUp},
    {SDLK_KP_2, 0, scan::kDown},
    {SDLK_KP_4, 0, scan::kLeft},
    {SDLK_KP_6, 0, scan::kRight},
    {SDLK_KP_7, 0, scan::kHome},
    {SDLK_KP_1, 0, scan::kEnd},
    {SDLK_KP_9, 0, scan::kPageUp},
    {SDLK_KP_3, 0, scan::kPageDown},
    {SDLK_KP_0, 0, scan::kInsert},
    {SDLK_KP_PERIOD, 0, scan::kDelete},
}};

template <size_t N>
std::optional<std::string> Lookup(const std::array<KeyMapping, N>& table, SDL_Keycode keycode) {
  for (const KeyMapping& mapping : table) {
    if (mapping.keycode != keycode) continue;
    if (mapping.ascii != 0) return std::string(1, static_cast<char>(mapping.ascii));
    return ExtendedKey(mapping.scanCode);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> KeyForKeycode(SDL_Keycode keycode, uint16_t modifiers) {
  // Ctrl with a letter gives its control code (Ctrl+Z is 26), as on the old PC; with Alt or
  // AltGr held too it is a character of the layout, which comes as text.
  const bool ctrl = (modifiers & KMOD_CTRL) != 0 && (modifiers & (KMOD_ALT | KMOD_MODE)) == 0;
  // SDL's letter keycodes are consecutive ASCII, so Ctrl+C gives 99 - 97 + 1 = 3. Shift is not
  // looked at and changes nothing.
  if (ctrl && keycode >= SDLK_a && keycode <= SDLK_z)
    return std::string(1, static_cast<char>(keycode - SDLK_a + 1));
  if (std::optional<std::string> key = Lookup(kKeyMappings, keycode)) return key;
  if ((modifiers & KMOD_NUM) == 0) return Lookup(kKeypadMappings, keycode);
  return std::nullopt;
}

// Must be asked before KeyForKeycode, which ignores Alt on Enter and would return 13.
bool IsFullScreenToggle(SDL_Keycode keycode, uint16_t modifiers) {
  return (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}

bool IsModifierKey(SDL_Keycode keycode) {
  // The range works because SDL numbers the left and right Ctrl, Shift, Alt and GUI keys in one
  // unbroken run.
  return (keycode >= SDLK_LCTRL && keycode <= SDLK_RGUI) || keycode == SDLK_MODE ||
         keycode == SDLK_CAPSLOCK || keycode == SDLK_NUMLOCKCLEAR;
}

std::vector<std::string> KeysForText(std::string_view utf8) {
  std::vector<std::string> keys;
  size_t pos = 0;
  while (pos < utf8.size()) {
    // NextCodePoint moves `pos` on, which alone ends the loop. The two UTF-8 bytes of "é" become
    // one key, 130.
    if (const std::optional<uint8_t> code = Cp437ForCodePoint(NextCodePoint(utf8, pos)))
      keys.emplace_back(1, static_cast<char>(*code));
  }
  return keys;
}

}  // namespace velm
