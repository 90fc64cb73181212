#include "platform/dos/dos_names.h"

#include <array>
#include <cstring>

namespace velm {

namespace {

constexpr size_t kBaseLength = 8;
constexpr size_t kExtensionLength = 3;

char UpperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr std::array<DosDeviceName, 12> kDevices{{
    {"CON", DosDeviceKind::Console},
    {"NUL", DosDeviceKind::Null},
    // The clock device: no program of velm's PC reads the clock through it, so it takes and
    // gives what NUL does.
    {"CLOCK$", DosDeviceKind::Null},
    {"PRN", DosDeviceKind::Printer},
    {"LPT1", DosDeviceKind::Printer},
    {"LPT2", DosDeviceKind::Printer},
    {"LPT3", DosDeviceKind::Printer},
    {"AUX", DosDeviceKind::Serial},
    {"COM1", DosDeviceKind::Serial},
    {"COM2", DosDeviceKind::Serial},
    {"COM3", DosDeviceKind::Serial},
    {"COM4", DosDeviceKind::Serial},
}};

// A blank inside a name is accepted, as the DOS file functions accept it (programs create
// names like "BACK 1"; only the command line cannot type them); trailing blanks are padding.
bool IsNamePartChar(unsigned char c, bool first) {
  return IsDosNameChar(c) || (c == ' ' && !first);
}

// Normalises one part (name or extension) of a typed name; false on a character DOS refuses.
bool NormalizePart(std::string_view part, size_t limit, std::string& out) {
  for (const char c : part) {
    if (!IsNamePartChar(static_cast<unsigned char>(c), out.empty())) return false;
    if (out.size() < limit) out.push_back(UpperChar(c));
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return true;
}

// Fills `count` pattern characters from a mask part; "*" fills the rest with "?".
bool FillPattern(std::string_view part, char* out, size_t count) {
  size_t i = 0;
  for (const char c : part) {
    if (i >= count) break;
    if (c == '*') {
      while (i < count) out[i++] = '?';
      break;
    }
    if (c != '?' && !IsDosNameChar(static_cast<unsigned char>(c))) return false;
    out[i++] = UpperChar(c);
  }
  // A part longer than its field is cut, as DOS cuts it; but invalid characters past the cut
  // still make the mask invalid.
  for (const char c : part) {
    if (c != '*' && c != '?' && !IsDosNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Alias characters: what DOS allows, upper-cased; anything else becomes "_".
std::string AliasPart(std::string_view part, size_t limit) {
  std::string out;
  for (const char c : part) {
    if (out.size() >= limit) break;
    if (c == ' ' || c == '.') continue;
    out.push_back(IsDosNameChar(static_cast<unsigned char>(c)) ? UpperChar(c) : '_');
  }
  return out;
}

}  // namespace

bool IsDosNameChar(unsigned char c) {
  if (c <= ' ' || c >= 127) return false;
  return std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::optional<std::string> NormalizeDosName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || extension.find('.') != std::string_view::npos) return std::nullopt;
  std::string out;
  if (!NormalizePart(base, kBaseLength, out)) return std::nullopt;
  std::string ext;
  if (!NormalizePart(extension, kExtensionLength, ext)) return std::nullopt;
  if (!ext.empty()) out += "." + ext;
  return out;
}

bool IsShortHostName(std::string_view hostName) {
  const size_t dot = hostName.find('.');
  const std::string_view base = hostName.substr(0, dot);
  if (base.empty() || base.size() > kBaseLength) return false;
  if (dot != std::string_view::npos) {
    const std::string_view extension = hostName.substr(dot + 1);
    // "NAME." is not how a DOS name looks; such a host name gets an alias.
    if (extension.empty() || extension.size() > kExtensionLength) return false;
    for (const char c : extension) {
      if (!IsDosNameChar(static_cast<unsigned char>(c))) return false;
    }
  }
  // A blank, too, gets an alias: DIR's columns and every reader of them would cut the name
  // there ("C D.BAS" read as "C"). The name itself still opens it (see Dos).
  for (const char c : base) {
    if (!IsDosNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

AliasStem AliasStemOf(std::string_view hostName) {
  while (!hostName.empty() && hostName.front() == '.') hostName.remove_prefix(1);
  const size_t dot = hostName.rfind('.');
  AliasStem stem;
  stem.base = AliasPart(hostName.substr(0, dot), kBaseLength);
  if (dot != std::string_view::npos) stem.extension = AliasPart(hostName.substr(dot + 1), 3);
  if (stem.base.empty()) stem.base = "_";
  return stem;
}

size_t AliasBaseKept(int n) {
  const size_t suffix = std::to_string(n).size() + 1;
  return suffix < kBaseLength ? kBaseLength - suffix : 0;
}

std::string AliasName(const AliasStem& stem, int n) {
  std::string out = stem.base.substr(0, AliasBaseKept(n)) + "~" + std::to_string(n);
  if (!stem.extension.empty()) out += "." + stem.extension;
  return out;
}

std::string AliasName(std::string_view hostName, int n) {
  return AliasName(AliasStemOf(hostName), n);
}

PaddedName PadDosName(std::string_view dosName) {
  PaddedName padded;
  padded.fill(' ');
  std::string_view base = dosName;
  std::string_view extension;
  if (dosName != "." && dosName != "..") {
    base = DosBaseName(dosName);
    extension = DosExtension(dosName);
  }
  for (size_t i = 0; i < base.size() && i < kBaseLength; ++i) padded[i] = UpperChar(base[i]);
  for (size_t i = 0; i < extension.size() && i < kExtensionLength; ++i) {
    padded[kBaseLength + i] = UpperChar(extension[i]);
  }
  return padded;
}

std::optional<PaddedName> ParseMask(std::string_view mask) {
  if (mask.empty()) return std::nullopt;
  const size_t dot = mask.find('.');
  const std::string_view base = mask.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : mask.substr(dot + 1);
  if (extension.find('.') != std::string_view::npos) return std::nullopt;
  PaddedName pattern;
  pattern.fill(' ');
  if (!FillPattern(base, pattern.data(), kBaseLength)) return std::nullopt;
  if (!FillPattern(extension, pattern.data() + kBaseLength, kExtensionLength)) return std::nullopt;
  return pattern;
}

bool MatchesMask(const PaddedName& mask, std::string_view dosName) {
  const PaddedName name = PadDosName(dosName);
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != '?' && mask[i] != name[i]) return false;
  }
  return true;
}

bool HasWildcards(std::string_view text) {
  return text.find_first_of("*?") != text.npos;
}

std::optional<DosDeviceName> DeviceOfName(std::string_view name) {
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  std::string base = UpperAscii(DosBaseName(name));
  // DOS pads names with blanks: "NUL  " is NUL.
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const DosDeviceName& device : kDevices) {
    if (device.name == base) return device;
  }
  return std::nullopt;
}

std::string_view DosBaseName(std::string_view dosName) {
  return dosName.substr(0, dosName.find('.'));
}

std::string_view DosExtension(std::string_view dosName) {
  const size_t dot = dosName.find('.');
  return dot == std::string_view::npos ? std::string_view{} : dosName.substr(dot + 1);
}

}  // namespace velm
