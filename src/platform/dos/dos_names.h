#pragma once
// DOS 8.3 names: which characters a name may hold, how a typed name is normalised (upper case,
// cut to 8 + 3 as DOS cuts it), the NAME~N.EXT aliases of host names that do not fit, and the
// "?"/"*" masks of DIR and DEL.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velm {

// A character DOS allows in a file name (letters of either case, digits, and the punctuation
// DOS accepts). Bytes from 128 up are refused: the host's names are UTF-8, not a code page.
bool IsDosNameChar(unsigned char c);

// A name as a program typed it, normalised to the form DIR shows ("VELM.INI", "NOEXT"): upper
// case, the name cut to 8 and the extension to 3 characters, a blank inside kept ("BACK 1"), as
// the DOS file functions keep it. nullopt when it is not a valid DOS
// name (empty, invalid characters, wildcards, more than one dot, "." or "..").
std::optional<std::string> NormalizeDosName(std::string_view name);

// Whether a host name can be shown as it is (upper-cased) under DOS. One with a blank cannot:
// it gets an alias like every name that does not fit.
bool IsShortHostName(std::string_view hostName);

// What the aliases of a host name are made of: its name part (up to 8 characters) and its
// extension (up to 3), in the characters DOS allows.
struct AliasStem {
  std::string base;
  std::string extension;
};
AliasStem AliasStemOf(std::string_view hostName);
// The alias candidate number n (1, 2, ...) of a stem: as much of the base as leaves room for
// "~n", then the extension ("LONGFI~1.TEX", "LONGF~10.TEX").
std::string AliasName(const AliasStem& stem, int n);
// The candidate number n of a host name that does not fit.
std::string AliasName(std::string_view hostName, int n);
// How many characters of the base candidate n keeps.
size_t AliasBaseKept(int n);

// A DOS name split into its blank-padded 8 + 3 characters, as the FCB functions compare them.
using PaddedName = std::array<char, 11>;
PaddedName PadDosName(std::string_view dosName);

// A mask such as "*.*", "*.BAS" or "A?.TXT" as 11 pattern characters ("?" matches anything,
// a blank included). nullopt when the mask holds characters no name may hold.
std::optional<PaddedName> ParseMask(std::string_view mask);
bool MatchesMask(const PaddedName& mask, std::string_view dosName);
bool HasWildcards(std::string_view text);

// The reserved device names of DOS. They stand for a device in every folder, with any extension
// ("NUL.TXT") or a trailing colon ("PRN:"), and never for a file.
enum class DosDeviceKind {
  Console,  // CON: the screen and the keyboard
  Null,     // NUL, CLOCK$: takes everything, gives nothing
  Printer,  // PRN, LPT1 to LPT3: no printer is attached
  Serial,   // AUX, COM1 to COM4: nothing is attached
};

struct DosDeviceName {
  std::string_view name;  // "PRN", "COM1", ...
  DosDeviceKind kind = DosDeviceKind::Null;
};

// The device a file name (without folders) stands for, if any.
std::optional<DosDeviceName> DeviceOfName(std::string_view name);

// "NAME.EXT" -> "NAME", "EXT" (either may be empty).
std::string_view DosBaseName(std::string_view dosName);
std::string_view DosExtension(std::string_view dosName);

std::string UpperAscii(std::string_view text);

}  // namespace velm
