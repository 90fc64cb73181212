#include "host/browser_input.h"

#include "host/code_page.h"
#include "host/replay.h"

namespace velm {

std::optional<std::string> KeyForBrowserKey(std::string_view key) {
  if (key.size() == 1) {
    const auto c = static_cast<unsigned char>(key[0]);
    if (c < 32 || c > 126) return std::nullopt;
    return std::string(key);
  }
  // One character beyond ASCII: its code page 437 code, or nothing when the code page lacks it.
  size_t pos = 0;
  const int32_t codePoint = NextCodePoint(key, pos);
  if (pos == key.size() && codePoint >= 128) {
    const std::optional<uint8_t> code = Cp437ForCodePoint(codePoint);
    if (!code) return std::nullopt;
    return std::string(1, static_cast<char>(*code));
  }
  // The browser names its keys as replay files do, but for the arrows and the space bar
  // (which comes as " ").
  constexpr std::string_view kArrow = "Arrow";
  if (key.substr(0, kArrow.size()) == kArrow) key.remove_prefix(kArrow.size());
  if (key == "Space") return std::nullopt;
  return KeyFromName(key);
}

}  // namespace velm
