#include "host/browser_input.h"

#include "host/replay.h"

namespace velm {

std::optional<std::string> KeyForBrowserKey(std::string_view key) {
  if (key.size() == 1) {
    const auto c = static_cast<unsigned char>(key[0]);
    if (c < 32 || c > 126) return std::nullopt;
    return std::string(key);
  }
  // The browser names its keys as replay files do (a character beyond ASCII too), but for the
  // arrows and the space bar (which comes as " ").
  constexpr std::string_view kArrow = "Arrow";
  if (key.substr(0, kArrow.size()) == kArrow) key.remove_prefix(kArrow.size());
  if (key == "Space") return std::nullopt;
  return KeyFromName(key);
}

}  // namespace velm
