#pragma once
// The desk listing: DIR into "DIRLIST.TXT", read back, file lines kept and sorted by name.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/shell.h"

namespace velm {

void ListDirectory(Shell& shell, std::string_view folder,
                   std::array<std::string, kDeskEntries>& entries, std::string_view mask,
                   int16_t& count);

}  // namespace velm
