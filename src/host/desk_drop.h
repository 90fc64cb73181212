#pragma once
// Files a user adds to the desk folder from outside velm (dropped onto the web page): which ones
// the desk takes.

#include <cstdint>
#include <string>
#include <string_view>

namespace velm {

// The largest file the desk takes: room for a full-screen 24-bit picture (921,654 bytes).
inline constexpr uint64_t kMaxDeskFileBytes = 1024 * 1024;

// Why a file `name` of `size` bytes cannot go into "\desk" ("" when it can): the name must be a
// DOS name as it stands (no alias), with the extension of a script, a text or a picture.
std::string DeskFileRefusal(std::string_view name, uint64_t size);

}  // namespace velm
