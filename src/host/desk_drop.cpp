/*
 * Tests a file's name, then its extension, then its size, and returns the message for the first
 * test that fails.
 */
#include "host/desk_drop.h"

#include <array>

#include "platform/dos/dos_names.h"

namespace velm {

namespace {

constexpr std::array<std::string_view, 4> kDeskExtensions = {"BAS", "TXT", "BMP", "ICO"};

}  // namespace

std::string DeskFileRefusal(std::string_view name, uint64_t size) {
  const std::string shown(name);
  if (!IsShortHostName(name) || name.find(' ') != std::string_view::npos) {
    return shown + ": not a DOS file name (up to 8 letters or digits, a dot, 3 more)";
  }
  // Upper case first, so "notes.txt" matches the "TXT" entry.
  const std::string extension = UpperAscii(DosExtension(name));
  bool known = false;
  for (const std::string_view desk : kDeskExtensions) known = known || extension == desk;
  if (!known) return shown + ": only .BAS, .TXT, .BMP and .ICO files go on the desk";
  // Exactly 1,048,576 bytes still passes; one byte more is refused.
  if (size > kMaxDeskFileBytes) {
    return shown + ": too big (" + std::to_string(size) + " bytes; at most " +
           std::to_string(kMaxDeskFileBytes) + ")";
  }
  return "";
}

}  // namespace velm
