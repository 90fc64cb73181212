#pragma once
// DIR in the MS-DOS 6 layout, with "<DIR>" in the columns the desk listing reads:
//
//          1         2         3         4
// 1234567890123456789012345678901234567890123
// BIG      DAT     1,234,567 11-11-98  11:11a
// SUBDIR         <DIR>       05-06-94  10:21a
//         12 file(s)     1,234,567 bytes
//                       10,432,512 bytes free
//
// A five-line header (empty, volume, serial number, "Directory of", empty) comes first;
// ".", ".." and folders before files, each group in alphabetical order.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace velm {

class CommandOutput;
struct Pc;

inline constexpr size_t kDirLineLength = 43;

// 1234567 -> "1,234,567".
std::string WithThousands(uint64_t value);
// One entry line, 43 characters; the time is the host's local time.
std::string DirEntryLine(const DosEntry& entry);
std::string DirDate(const std::tm& local);  // "mm-dd-yy"
std::string DirTime(const std::tm& local);  // "h:mma" / "hh:mmp", right-aligned in 6
std::string DirCountLine(uint64_t count, uint64_t bytes);
std::string DirFreeLine(uint64_t bytes);

// DIR [path][mask] [switches]; switches are accepted and ignored. Returns 0, or 1 when nothing
// was listed.
int RunDir(Pc& pc, std::string_view arguments, CommandOutput& out);

}  // namespace velm
