#pragma once
// A host folder as DOS sees it: every entry under its DOS name (the host name upper-cased when it
// is a valid 8.3 name, else a NAME~N.EXT alias numbered in sorted host order). Symbolic links are
// followed only when their target stays inside the drive's folder; other links, and entries that
// are neither files nor folders, are not shown; nor are host names starting with "." (hidden on
// the host, so hidden files under DOS: DIR does not list them and wildcards do not delete them).
// Host names that are DOS device names ("prn", "nul.txt") get aliases too: the name is the device.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velm {

// File times to and from the system clock. libc++ before version 17 (the browser build's) has
// no file_clock::to_sys / from_sys; its file clock counts from the same epoch as the system clock.
std::chrono::system_clock::time_point SystemTimeOf(std::filesystem::file_time_type when);
std::filesystem::file_time_type FileTimeOf(std::chrono::system_clock::time_point when);

struct HostFolderEntry {
  std::string dosName;   // "VELM.INI", "LONGFI~1.TEX"
  std::string hostName;  // the name on the host
  bool directory = false;
  // Filled only when details were asked for.
  uint64_t size = 0;
  std::filesystem::file_time_type modified{};
  bool readOnly = false;  // no write permission for anyone: the DOS read-only attribute
};

// The entries of `folder`, sorted by DOS name; nullopt when the folder cannot be read.
// `driveRoot` is the canonical host folder of the drive: no link may lead outside it.
std::optional<std::vector<HostFolderEntry>> ReadHostFolder(const std::filesystem::path& folder,
                                                           const std::filesystem::path& driveRoot,
                                                           bool details);

// Whether `path` (canonical) is `root` or lies below it.
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace velm
