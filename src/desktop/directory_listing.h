#pragma once
// The desk listing: DIR into "\tmp\DIRLIST.TXT", read back, file lines kept and sorted by name.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/shell.h"

namespace velm {

using ListingEntries = std::array<std::string, kDeskEntries>;

// Runs DIR folder\mask into "\tmp\DIRLIST.TXT" below CurrentDirPath, reads it back into entries
// (from index 1, sorted by name), deletes it and returns the number stored in count. `files`,
// when given, receives how many files the listing named, also those past the table's end.
void ListDirectory(Shell& shell, std::string_view folder, ListingEntries& entries,
                   std::string_view mask, int16_t& count, int* files = nullptr);

// Reads a listing file in the interpreter's layout under the lowest free file number: skips the
// five header items, keeps the file lines (not "<DIR>" lines) up to the summary line, closes the
// file. The listing counts only when that summary line (eight blanks) is reached: a file that
// ends before it (a "File not found" message) gives no entries. At most 255 entries are stored;
// the lines after them are read and dropped (and counted in `files`, when given). Does not sort
// or delete.
void ReadListingFile(Shell& shell, std::string_view listingPath, ListingEntries& entries,
                     int16_t& count, int* files = nullptr);

// Sorts entries 1 to count by their first eight characters (the name field), by character code.
void SortListingEntries(ListingEntries& entries, int16_t count);

}  // namespace velm
