#include "platform/dos/host_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos/dos_names.h"

namespace velm {

namespace fs = std::filesystem;

namespace {

struct RawEntry {
  std::string hostName;
  fs::path hostPath;
  bool directory = false;
};

// The type of an entry, following a link only when its target stays inside the drive.
std::optional<bool> EntryIsDirectory(const fs::directory_entry& entry, const fs::path& driveRoot) {
  std::error_code ec;
  // The type the folder listing gave needs no stat of its own; only a link is followed.
  const bool link = entry.is_symlink(ec);
  if (ec) return std::nullopt;
  fs::file_type type = fs::file_type::none;
  if (link) {
    const fs::path target = fs::canonical(entry.path(), ec);
    if (ec || !IsInsideFolder(target, driveRoot)) return std::nullopt;
    type = fs::status(target, ec).type();
  } else if (entry.is_directory(ec)) {
    type = fs::file_type::directory;
  } else if (!ec && entry.is_regular_file(ec)) {
    type = fs::file_type::regular;
  }
  if (ec) return std::nullopt;
  if (type == fs::file_type::directory) return true;
  if (type == fs::file_type::regular) return false;
  return std::nullopt;
}

// One stat for size, time and the read-only attribute (links are followed: they were checked).
void FillDetails(const fs::path& hostPath, HostFolderEntry& entry) {
  struct stat info {};
  if (::stat(hostPath.c_str(), &info) != 0) return;
  entry.readOnly = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (!entry.directory) entry.size = static_cast<uint64_t>(info.st_size);
  const auto since =
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
  const std::chrono::system_clock::time_point system(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
  entry.modified = FileTimeOf(system);
}

// Hands out aliases as a search from ~1 upward against every name taken would, without
// searching again from ~1 for each name: names are only ever added, so for each cut of a base
// (the numbers of one width keep the same characters) and extension, every number below the one
// reached last time is still taken, and the search goes on from there.
class AliasNumbers {
 public:
  explicit AliasNumbers(std::unordered_set<std::string>& taken) : taken_(taken) {}

  std::string Next(std::string_view hostName) {
    const AliasStem stem = AliasStemOf(hostName);
    int64_t n = 1;
    for (int64_t widthEnd = 10;; widthEnd *= 10) {
      if (n >= widthEnd) continue;
      const size_t kept = AliasBaseKept(static_cast<int>(n));
      const std::string key =
          stem.base.substr(0, kept) + "." + stem.extension + "/" + std::to_string(widthEnd);
      int64_t& reached = reached_[key];
      for (n = std::max(n, reached); n < widthEnd; ++n) {
        std::string alias = AliasName(stem, static_cast<int>(n));
        if (taken_.insert(alias).second) {
          reached = n + 1;
          return alias;
        }
      }
      reached = widthEnd;
    }
  }

 private:
  std::unordered_set<std::string>& taken_;
  std::unordered_map<std::string, int64_t> reached_;
};

}  // namespace

std::chrono::system_clock::time_point SystemTimeOf(fs::file_time_type when) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(when.time_since_epoch()));
#else
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      std::chrono::file_clock::to_sys(when));
#endif
}

fs::file_time_type FileTimeOf(std::chrono::system_clock::time_point when) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
  return fs::file_time_type(
      std::chrono::duration_cast<fs::file_time_type::duration>(when.time_since_epoch()));
#else
  return std::chrono::file_clock::from_sys(when);
#endif
}

bool IsInsideFolder(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

std::optional<std::vector<HostFolderEntry>> ReadHostFolder(const fs::path& folder,
                                                           const fs::path& driveRoot,
                                                           bool details) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::vector<RawEntry> raw;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    std::string hostName = it->path().filename().string();
    if (hostName.front() == '.') continue;  // hidden on the host: hidden under DOS too
    const std::optional<bool> directory = EntryIsDirectory(*it, driveRoot);
    if (!directory) continue;
    raw.push_back({std::move(hostName), it->path(), *directory});
  }
  std::sort(raw.begin(), raw.end(),
            [](const RawEntry& a, const RawEntry& b) { return a.hostName < b.hostName; });

  // Names that fit keep their name (the first of several that differ only in case); the others
  // get aliases, numbered in sorted host order after every fitting name has been taken.
  std::unordered_set<std::string> taken;
  std::vector<std::string> dosNames(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // A host file named like a device ("aux.txt") could not be reached under that name.
    if (!IsShortHostName(raw[i].hostName) || DeviceOfName(raw[i].hostName)) continue;
    std::string name = UpperAscii(raw[i].hostName);
    if (taken.insert(name).second) dosNames[i] = std::move(name);
  }
  AliasNumbers aliases(taken);
  for (size_t i = 0; i < raw.size(); ++i) {
    if (dosNames[i].empty()) dosNames[i] = aliases.Next(raw[i].hostName);
  }

  std::vector<HostFolderEntry> entries;
  entries.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    HostFolderEntry entry;
    entry.dosName = std::move(dosNames[i]);
    entry.hostName = std::move(raw[i].hostName);
    entry.directory = raw[i].directory;
    if (details) FillDetails(raw[i].hostPath, entry);
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const HostFolderEntry& a, const HostFolderEntry& b) {
    return a.dosName < b.dosName;
  });
  return entries;
}

}  // namespace velm
