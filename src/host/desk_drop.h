#pragma once
// Files a user adds to the desk folder from outside velm (dropped onto the web page): which ones
// the desk takes, and where the desktop will list them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "desktop/icon_layout.h"

namespace velm {

// The largest file the desk takes: room for a full-screen 24-bit picture (921,654 bytes).
inline constexpr uint64_t kMaxDeskFileBytes = 1024 * 1024;

// Desk entries past this number still get an icon, but in a column no press reaches.
inline constexpr int kOpenableDeskEntries = kIconRows * kIconHitColumns;

// Why a file `name` of `size` bytes cannot go into "\desk" ("" when it can): the name must be a
// DOS name as it stands (no alias, no device), with the extension of a script, a text or a
// picture.
std::string DeskFileRefusal(std::string_view name, uint64_t size);

// The number (1, 2, ...) of the desk entry the desktop lists for file `name` of the "\desk"
// folder of the drive whose root is `root`, as the desktop sorts its listing; 0 when the file
// is not listed.
int DeskEntryNumber(const std::filesystem::path& root, std::string_view name);

}  // namespace velm
