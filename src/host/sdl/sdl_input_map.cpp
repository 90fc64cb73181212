#include "host/sdl/sdl_input_map.h"

#include <array>
#include <cstdint>

#include "platform/devices/keyboard.h"

namespace velm {

namespace {

struct KeyMapping {
  SDL_Keycode keycode;
  uint8_t ascii;  // 0: extended key with `scanCode`
  uint8_t scanCode;
};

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

// Decodes one UTF-8 sequence at `pos`; returns the code point (or -1 for a malformed byte) and
// moves `pos` past it.
int32_t NextCodePoint(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(pos++);
  if (lead < 0x80) return lead;
  int extra = 0;
  int32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return -1;
  }
  for (int i = 0; i < extra; ++i) {
    if (pos >= text.size() || (byte(pos) & 0xC0) != 0x80) return -1;
    value = (value << 6) | (byte(pos++) & 0x3F);
  }
  return value;
}

}  // namespace

std::optional<std::string> KeyForKeycode(SDL_Keycode keycode, bool numLock) {
  if (std::optional<std::string> key = Lookup(kKeyMappings, keycode)) return key;
  if (!numLock) return Lookup(kKeypadMappings, keycode);
  return std::nullopt;
}

bool IsModifierKey(SDL_Keycode keycode) {
  return (keycode >= SDLK_LCTRL && keycode <= SDLK_RGUI) || keycode == SDLK_MODE ||
         keycode == SDLK_CAPSLOCK || keycode == SDLK_NUMLOCKCLEAR;
}

std::vector<std::string> KeysForText(std::string_view utf8) {
  std::vector<std::string> keys;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const int32_t code = NextCodePoint(utf8, pos);
    if (code >= 32 && code <= 126) keys.emplace_back(1, static_cast<char>(code));
  }
  return keys;
}

}  // namespace velm
