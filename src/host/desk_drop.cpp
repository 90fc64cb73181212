/*
 * Decides whether a file from outside may go into the desk folder, and finds the entry number the
 * desktop gives it. The refusal looks only at the name and size it is handed, not at the disk. The
 * number comes from a temporary Dos mapped to the root: its listing is turned into DIR lines,
 * sorted and read back through the desktop's own functions.
 */
#include "host/desk_drop.h"

#include <array>
#include <cctype>
#include <vector>

#include "desktop/desk_entry.h"
#include "desktop/directory_listing.h"
#include "platform/command/dir_command.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/program_end.h"

namespace velm {

namespace {

constexpr std::array<std::string_view, 4> kDeskExtensions = {"BAS", "TXT", "BMP", "ICO"};

// The characters besides letters and digits that a name may hold, read off the rule itself.
std::string NamePunctuation() {
  std::string out;
  for (int c = 0; c < 128; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsDosNameChar(byte) && std::isalnum(byte) == 0) out.push_back(static_cast<char>(c));
  }
  return out;
}

}  // namespace

// The first test that fails gives the message, so the later ones can rely on a well-formed name. A
// size of exactly kMaxDeskFileBytes still passes.
std::string DeskFileRefusal(std::string_view name, uint64_t size) {
  const std::string shown(name);
  if (!IsShortHostName(name) || name.find(' ') != std::string_view::npos) {
    return shown + ": not a DOS file name (up to 8 letters, digits or " + NamePunctuation() +
           ", a dot, and up to 3 more for the kind)";
  }
  if (DeviceOfName(name)) {
    return shown + ": " + UpperAscii(DosBaseName(name)) +
           " is the name of a DOS device, which no file can have";
  }
  // The table is in upper case, so "ask.bas" has to become "BAS" to match.
  const std::string extension = UpperAscii(DosExtension(name));
  bool known = false;
  for (const std::string_view desk : kDeskExtensions) known = known || extension == desk;
  if (!known) return shown + ": only .BAS, .TXT, .BMP and .ICO files go on the desk";
  if (size > kMaxDeskFileBytes) {
    return shown + ": too big (" + std::to_string(size) + " bytes; at most " +
           std::to_string(kMaxDeskFileBytes) + ")";
  }
  return "";
}

int DeskEntryNumber(const std::filesystem::path& root, std::string_view name) {
  Dos dos;
  std::vector<DosEntry> files;
  try {
    dos.MapDrive('C', root);
    files = dos.List("C:\\desk", "*.*");
  } catch (const DosError&) {
    return 0;
  }
  // The listing as the desktop reads it from DIR: files only, in DIR's order, then sorted.
  ListingEntries entries;
  int16_t count = 0;
  for (const DosEntry& file : files) {
    // Slots count from 1, which leaves room for kDeskEntries - 1 files. The cut falls in DIR's
    // order, before the sort: a file past it yields 0 even if its name would sort first.
    if (file.directory || count >= kDeskEntries - 1) continue;
    ++count;
    entries[static_cast<size_t>(count)] = DirEntryLine(file);
  }
  SortListingEntries(entries, count);
  const std::string wanted = UpperAscii(name);
  for (int k = 1; k <= count; ++k) {
    if (ReadDeskEntry(entries[static_cast<size_t>(k)]).FileName() == wanted) return k;
  }
  return 0;
}

}  // namespace velm
