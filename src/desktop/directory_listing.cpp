#include "desktop/directory_listing.h"

#include <string>
#include <utility>

#include "platform/dos/dos.h"
#include "shell/directory_path.h"

namespace velm {

namespace {

constexpr int kHeaderItems = 5;
constexpr size_t kEntryLength = 43;
constexpr size_t kKeyLength = 8;
constexpr size_t kDirColumn = 15;  // "<DIR>" in columns 16 to 20
constexpr int16_t kLastEntry = kDeskEntries - 1;
constexpr int kStackEntries = 129;  // indexes 0 to 128; 0 unused
// In velm's own folder for temporary files: a file of the user's of that name stays untouched,
// and the drive's top folder need not be writable.
constexpr const char* kListingFile = "\\tmp\\DIRLIST.TXT";

bool StartsWithEightBlanks(const std::string& line) {
  return line.size() >= kKeyLength &&
         line.compare(0, kKeyLength, std::string(kKeyLength, ' ')) == 0;
}

bool IsFolderLine(const std::string& line) {
  return line.size() >= kDirColumn + 5 && line.compare(kDirColumn, 5, "<DIR>") == 0;
}

std::string Key(const std::string& entry) {
  return entry.substr(0, kKeyLength);
}

}  // namespace

void ReadListingFile(Shell& shell, std::string_view listingPath, ListingEntries& entries,
                     int16_t& count, int* files) {
  Dos& dos = shell.pc.dos;
  const int number = dos.FreeFileNumber();
  dos.OpenInput(number, listingPath);
  count = 0;
  bool complete = false;
  for (int item = 0; item < kHeaderItems && !dos.Eof(number); ++item) dos.InputItem(number);
  // The summary line confirms the listing; the interpreter's messages ("File not found") end
  // the file without one.
  int16_t stored = 0;
  int named = 0;
  while (!dos.Eof(number)) {
    const std::string line = dos.LineInput(number);
    if (StartsWithEightBlanks(line)) {
      complete = true;
      break;
    }
    if (IsFolderLine(line)) continue;
    ++named;
    if (stored >= kLastEntry) continue;  // the table is full: the rest is dropped
    ++stored;
    entries[static_cast<size_t>(stored)] = line.substr(0, kEntryLength);
  }
  dos.Close(number);
  if (!complete) {
    for (int16_t k = 1; k <= stored; ++k) entries[static_cast<size_t>(k)].clear();
    stored = 0;
    named = 0;
  }
  count = stored;
  if (files != nullptr) *files = named;
}

// Quicksort with its own stack of ranges instead of recursion. Entries with equal keys may change
// their order.
void SortListingEntries(ListingEntries& entries, int16_t count) {
  if (count < 2 || count > kLastEntry) return;
  std::array<int16_t, kStackEntries> lows{};
  std::array<int16_t, kStackEntries> highs{};
  int top = 0;
  auto push = [&](int16_t lo, int16_t hi) {
    // Smaller part first keeps the stack about log2(255) deep; the guard only keeps it inside.
    if (top + 1 >= kStackEntries) return;
    ++top;
    lows[static_cast<size_t>(top)] = lo;
    highs[static_cast<size_t>(top)] = hi;
  };
  auto entry = [&](int16_t k) -> std::string& { return entries[static_cast<size_t>(k)]; };
  push(1, count);
  while (top > 0) {
    int16_t lo = lows[static_cast<size_t>(top)];
    int16_t hi = highs[static_cast<size_t>(top)];
    --top;
    while (lo < hi) {
      int16_t i = lo;
      int16_t j = hi;
      // The key is a copy, so it stays the same while swaps move the middle entry; for 1 to 8 that
      // is entry 4.
      const std::string pivot = Key(entry(static_cast<int16_t>((lo + hi) / 2)));
      do {
        while (Key(entry(i)) < pivot) ++i;
        while (Key(entry(j)) > pivot) --j;
        if (j >= i) {
          std::swap(entry(i), entry(j));
          ++i;
          --j;
        }
      } while (j >= i);
      // The larger part is pushed and the smaller sorted at once. With lo 1, hi 10, j 3 and i 4,
      // the range 4 to 10 waits while 1 to 3 goes on.
      if (j - lo < hi - i) {
        if (i < hi) push(i, hi);
        hi = j;
      } else {
        if (lo < j) push(lo, j);
        lo = i;
      }
    }
  }
}

void ListDirectory(Shell& shell, std::string_view folder, ListingEntries& entries,
                   std::string_view mask, int16_t& count, int* files) {
  const std::string listing = CurrentDirPath(shell) + kListingFile;
  shell.pc.RunCommand("DIR " + std::string(folder) + "\\" + std::string(mask) + ">" + listing);
  ReadListingFile(shell, listing, entries, count, files);
  shell.pc.DeleteFiles(listing);
  if (entries[1].empty()) return;
  SortListingEntries(entries, count);
}

}  // namespace velm
