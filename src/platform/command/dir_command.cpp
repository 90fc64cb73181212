/*
 * Turns one argument string into a directory listing and sends it line by line to the command
 * output. The path is split into a folder and a mask, the folder is resolved, the header is
 * printed, then the entries are fetched, grouped and formatted, and the totals follow. A folder
 * that cannot be resolved is therefore reported before the header, while a listing without entries
 * ends after it. The line builders only return text, and the column constants fix where their
 * fields end.
 */
#include "platform/command/dir_command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/command/command_line.h"
#include "platform/command/command_output.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_folder.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace velm {

namespace fs = std::filesystem;

namespace {

constexpr size_t kSummaryNumberEnd = 32;  // the byte counts end in column 32
constexpr size_t kSummaryIndent = 8;      // the desk listing stops at a line of 8 blanks
constexpr size_t kSizeFieldEnd = 26;
constexpr size_t kNameFieldWidth = 12;  // name, blank, extension

// A file time has its own epoch, so it goes through system_clock before localtime_r can break it
// down.
std::tm LocalTime(fs::file_time_type when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(SystemTimeOf(when));
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

// Longer text comes back uncut: it pushes later columns to the right instead of losing characters.
std::string PadRight(std::string_view text, size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

std::string PadLeft(std::string_view text, size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

// The dot entries stay whole, since their dots do not start an extension. Other names fill 8 + 1 +
// 3 = 12 columns.
std::string NameField(std::string_view dosName) {
  if (dosName == "." || dosName == "..") return PadRight(dosName, kNameFieldWidth);
  return PadRight(DosBaseName(dosName), 8) + " " + PadRight(DosExtension(dosName), 3);
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsDrivePrefix(std::string_view text) {
  return text.size() == 2 && text[1] == ':' &&
         ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

// A path for which HostPath throws counts as no folder, so FolderAndMask goes on to take its last
// part as a mask.
bool IsFolder(const Dos& dos, std::string_view path) {
  try {
    std::error_code ec;
    return fs::is_directory(dos.HostPath(path, true), ec);
  } catch (const DosError&) {
    return false;
  }
}

// Splits DIR's path argument into the folder to list and the mask.
void FolderAndMask(const Dos& dos, std::string_view path, std::string& folder, std::string& mask) {
  folder = std::string(path);
  mask = "*.*";
  if (path.empty() || IsDrivePrefix(path) || IsSeparator(path.back())) return;
  if (!HasWildcards(path) && IsFolder(dos, path)) return;
  size_t split = path.find_last_of("\\/");
  // "C:FOO" has no separator, so the colon ends the folder part: folder "C:", mask "FOO", which
  // becomes "FOO.*" below.
  if (split == std::string_view::npos && path.size() > 2 && path[1] == ':') split = 1;
  if (split == std::string_view::npos) {
    folder.clear();
    mask = std::string(path);
  } else {
    // The separator stays with the folder, so "\FOO" gives the folder "\" and not an empty one.
    folder = std::string(path.substr(0, split + 1));
    mask = std::string(path.substr(split + 1));
  }
  // DIR FOO lists FOO.*, DIR .TXT lists *.TXT.
  if (mask.find('.') == std::string::npos) mask += ".*";
  // The mask has a first character here: bare drives and paths ending in a separator have already
  // returned.
  if (mask.front() == '.') mask.insert(0, "*");
}

std::string VolumeLine(char letter) {
  if (letter == 'C') return " Volume in drive C is VELM";
  return std::string(" Volume in drive ") + letter + " has no label";
}

// The drive letter's code gives the last two digits: C is 0x43, so the number is 5645-4C43.
std::string SerialLine(char letter) {
  char serial[16];
  std::snprintf(serial, sizeof serial, "5645-4C%02X", static_cast<unsigned char>(letter));
  return std::string(" Volume Serial Number is ") + serial;
}

// When the lookup fails the entry is still returned, with the default time of DosEntry, so the
// listing goes on.
DosEntry DotEntry(const Dos& dos, const std::string& name, const std::string& path) {
  DosEntry entry;
  entry.name = name;
  entry.directory = true;
  try {
    entry.host = dos.HostPath(path, true);
    std::error_code ec;
    const fs::file_time_type modified = fs::last_write_time(entry.host, ec);
    if (!ec) entry.modified = modified;
  } catch (const DosError&) {
  }
  return entry;
}

}  // namespace

std::string WithThousands(uint64_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one with 6 left
    // and one with 3 left. The test on i keeps 123456 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string DirDate(const std::tm& local) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", (local.tm_mon + 1) % 100, local.tm_mday % 100,
                (local.tm_year + 1900) % 100);
  return text;
}

std::string DirTime(const std::tm& local) {
  // Hours 0 and 12 both show as 12, told apart by the letter: 0:05 is "12:05a", 12:05 is "12:05p"
  // and 13:05 is " 1:05p".
  const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%2d:%02d%c", hour, local.tm_min % 60,
                local.tm_hour < 12 ? 'a' : 'p');
  return text;
}

std::string DirEntryLine(const DosEntry& entry) {
  std::string line = NameField(entry.name);
  if (entry.directory) {
    line += "   <DIR>";
    line = PadRight(line, kSizeFieldEnd);
  } else {
    // The size is right-aligned in 26 - 12 = 14 columns, so "1,234,567" gets 5 blanks before it.
    // From 100,000,000,000 on it needs 15, and the date moves right.
    line += PadLeft(WithThousands(entry.size), kSizeFieldEnd - kNameFieldWidth);
  }
  const std::tm local = LocalTime(entry.modified);
  line += " " + DirDate(local) + "  " + DirTime(local);
  return line;
}

std::string DirCountLine(uint64_t count, uint64_t bytes) {
  std::string line(kSummaryIndent, ' ');
  line += std::to_string(count) + " file(s)";
  const std::string number = WithThousands(bytes);
  const size_t used = line.size() + number.size();
  // For 12 files and 1,234,567 bytes, 18 + 9 = 27 columns are used, so 5 blanks bring the number's
  // end to column 32. A longer line still gets one blank.
  line.append(used < kSummaryNumberEnd ? kSummaryNumberEnd - used : 1, ' ');
  return line + number + " bytes";
}

std::string DirFreeLine(uint64_t bytes) {
  const std::string number = WithThousands(bytes);
  // The comparison comes before the subtraction because size_t would wrap below zero. "10,432,512"
  // gets 22 blanks; a number over 24 characters still gets 8.
  const size_t blanks =
      std::max(kSummaryIndent,
               kSummaryNumberEnd > number.size() ? kSummaryNumberEnd - number.size() : size_t{0});
  return std::string(blanks, ' ') + number + " bytes free";
}

int RunDir(Pc& pc, std::string_view arguments, CommandOutput& out) {
  std::string path;
  // The first argument without a leading "/" is the path; later ones are ignored.
  for (const std::string& argument : SplitArguments(arguments)) {
    if (argument.front() == '/') continue;  // /W, /P, /O...: the one layout is always used
    if (path.empty()) path = argument;
  }
  std::string folder;
  std::string mask;
  FolderAndMask(pc.dos, path, folder, mask);

  std::string full;
  try {
    full = pc.dos.FullPath(folder);
  } catch (const DosError& error) {
    // The two messages are told apart by the error's text, so this string must stay equal to the
    // one the DOS layer throws.
    if (std::string_view(error.what()) == "Disk not ready") {
      out.ErrorLine("Invalid drive");
    } else {
      out.ErrorLine("Invalid directory");
    }
    return 1;
  }
  const char letter = full.front();
  out.Line("");
  out.Line(VolumeLine(letter));
  out.Line(SerialLine(letter));
  out.Line(" Directory of " + full);
  out.Line("");

  std::vector<DosEntry> entries;
  const std::optional<PaddedName> pattern = ParseMask(mask);
  try {
    if (pattern) entries = pc.dos.List(folder, mask);
  } catch (const DosError&) {
    out.Line("File not found");
    return 1;
  }
  if (!pattern) {
    out.Line("File not found");
    return 1;
  }

  std::vector<DosEntry> listed;
  // A root such as "C:\" has three characters and gets no dot entries.
  const bool root = full.size() <= 3;
  if (!root && MatchesMask(*pattern, ".")) listed.push_back(DotEntry(pc.dos, ".", full));
  if (!root && MatchesMask(*pattern, "..")) {
    listed.push_back(DotEntry(pc.dos, "..", full + "\\.."));
  }
  // Two passes over the same vector put folders before files and keep the order List gave within
  // each group.
  for (const DosEntry& entry : entries) {
    if (entry.directory) listed.push_back(entry);
  }
  uint64_t bytes = 0;
  for (const DosEntry& entry : entries) {
    if (entry.directory) continue;
    listed.push_back(entry);
    bytes += entry.size;
  }
  if (listed.empty()) {
    out.Line("File not found");
    return 1;
  }
  for (const DosEntry& entry : listed) out.Line(DirEntryLine(entry));
  // The count includes folders and dot entries, but the byte total covers files only.
  out.Line(DirCountLine(listed.size(), bytes));
  // If the free space cannot be read, the line shows 0 and the listing still succeeds.
  uint64_t free = 0;
  try {
    std::error_code ec;
    const fs::space_info space = fs::space(pc.dos.HostPath(full, true), ec);
    if (!ec) free = space.available;
  } catch (const DosError&) {
  }
  out.Line(DirFreeLine(free));
  return 0;
}

}  // namespace velm
