#include "support/scenario_state.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace velm::testing {

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char above 127 may be, hence the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The listing's sort key: the name in columns 1 to 8, the extension after it.
std::string ListingKey(const fs::path& file) {
  std::string stem = Upper(file.stem().string());
  std::string ext = Upper(file.extension().string());
  if (!ext.empty()) ext.erase(0, 1);
  // Pads or cuts to eight columns, so "ab.bas" sorts before "abc.bas", and longer names alike in
  // their first eight letters and extension share a key.
  stem.resize(8, ' ');
  return stem + " " + ext;
}

}  // namespace

Point DeskIconPoint(const fs::path& root, const std::string& fileName) {
  std::vector<std::string> keys;
  for (const auto& entry : fs::directory_iterator(root / "desk")) {
    if (entry.is_regular_file()) keys.push_back(ListingKey(entry.path()));
  }
  std::sort(keys.begin(), keys.end());
  const auto found = std::find(keys.begin(), keys.end(), ListingKey(fileName));
  if (found == keys.end()) return {-1, -1};
  const int index = static_cast<int>(found - keys.begin());
  // Seven icons to a column, filled downwards: index 6 is at (45, 375), index 7 starts the next
  // column at (165, 15).
  return {45 + 120 * (index / 7), 15 + 60 * (index % 7)};
}

int IntVariable(const Shell& shell, const std::string& name) {
  // Entry 0 of the slots and of their variables is passed over. The lowest slot holding the name
  // wins, and the name must match in case.
  for (int s = 1; s < kScriptSlots; ++s) {
    const ScriptSlot& slot = shell.scripts[static_cast<size_t>(s)];
    for (int i = 1; i <= slot.intCount && i < kVariables; ++i) {
      if (slot.intNames[static_cast<size_t>(i)] == name) {
        return slot.intValues[static_cast<size_t>(i)];
      }
    }
  }
  return kNoVariable;
}

std::string StrVariable(const Shell& shell, const std::string& name) {
  for (int s = 1; s < kScriptSlots; ++s) {
    const ScriptSlot& slot = shell.scripts[static_cast<size_t>(s)];
    for (int i = 1; i <= slot.strCount && i < kVariables; ++i) {
      if (slot.strNames[static_cast<size_t>(i)] == name) {
        return slot.strValues[static_cast<size_t>(i)];
      }
    }
  }
  // An empty string is a possible value, so a missing variable gets a text of its own.
  return "<none>";
}

const WindowSlot* WindowTitled(const Shell& shell, const std::string& title) {
  for (int n = 1; n <= shell.WindowCount && n < kWindowEntries; ++n) {
    if (shell.windows[static_cast<size_t>(n)].title == title) {
      // Points into the shell's own table, so it shows later changes to that entry and must not
      // outlive the shell.
      return &shell.windows[static_cast<size_t>(n)];
    }
  }
  return nullptr;
}

fs::path FindDriveFile(const fs::path& root, const std::string& path) {
  fs::path at = root;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = Upper(path.substr(start, end - start));
    start = end + 1;
    // Leading, doubled and trailing backslashes give empty parts, which are skipped; an empty path
    // therefore returns `root` itself.
    if (part.empty()) continue;
    fs::path next;
    std::error_code ec;
    // With `ec`, a folder that cannot be opened lists as empty instead of throwing, and the search
    // ends in an empty path.
    for (const auto& entry : fs::directory_iterator(at, ec)) {
      if (Upper(entry.path().filename().string()) == part) next = entry.path();
    }
    if (next.empty()) return {};
    at = next;
  }
  return at;
}

}  // namespace velm::testing
