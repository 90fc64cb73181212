#include "host/code_page.h"

#include <array>

namespace velm {

namespace {

// The characters of codes 128 to 255.
constexpr std::array<char16_t, 128> kUpperHalf = {{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
}};

// The pictures the text screen shows for codes 0 to 31 (0 is a blank cell) and 127.
constexpr std::array<char16_t, 32> kControlPictures = {{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24
}};
constexpr char16_t kHousePicture = 0x2302;  // 127

// Characters that look the same as one of the code page's and are typed as it.
struct Alias {
  char16_t codePoint;
  uint8_t code;
};
constexpr std::array<Alias, 4> kAliases = {{
    {0x03B2, 225},  // Greek beta: the sharp s stood for it
    {0x03BC, 230},  // Greek mu: the micro sign
    {0x2126, 234},  // ohm sign: omega
    {0x2211, 228},  // n-ary sum: capital sigma
}};

void AppendUtf8(std::string& out, int32_t codePoint) {
  const auto byte = [&out](int32_t value) { out.push_back(static_cast<char>(value)); };
  if (codePoint < 0x80) {
    byte(codePoint);
  } else if (codePoint < 0x800) {
    byte(0xC0 | (codePoint >> 6));
    byte(0x80 | (codePoint & 0x3F));
  } else {
    byte(0xE0 | (codePoint >> 12));
    byte(0x80 | ((codePoint >> 6) & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace

int32_t NextCodePoint(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(pos++);
  if (lead < 0x80) return lead;
  int extra = 0;
  int32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return -1;
  }
  const size_t after = pos;
  for (int i = 0; i < extra; ++i) {
    if (pos >= text.size() || (byte(pos) & 0xC0) != 0x80) return -1;
    value = (value << 6) | (byte(pos++) & 0x3F);
  }
  // A longer form than the character needs ("\xC0\x8A" for a line feed), a surrogate or a
  // number past Unicode is malformed too: it must not slip a control code into a line.
  constexpr std::array<int32_t, 4> kLeast = {0, 0x80, 0x800, 0x10000};
  if (value < kLeast[static_cast<size_t>(extra)] || (value >= 0xD800 && value <= 0xDFFF) ||
      value > 0x10FFFF) {
    pos = after;
    return -1;
  }
  return value;
}

std::optional<uint8_t> Cp437ForCodePoint(int32_t codePoint) {
  if (codePoint >= 32 && codePoint <= 126) return static_cast<uint8_t>(codePoint);
  if (codePoint < 0xA0 || codePoint > 0xFFFF) return std::nullopt;
  for (size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == codePoint) return static_cast<uint8_t>(128 + i);
  }
  for (const Alias& alias : kAliases) {
    if (alias.codePoint == codePoint) return alias.code;
  }
  return std::nullopt;
}

std::string Cp437FromUtf8(std::string_view utf8) {
  std::string codes;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const int32_t codePoint = NextCodePoint(utf8, pos);
    if (codePoint >= 0 && codePoint < 32) {
      codes.push_back(static_cast<char>(codePoint));
    } else if (const std::optional<uint8_t> code = Cp437ForCodePoint(codePoint)) {
      codes.push_back(static_cast<char>(*code));
    }
  }
  return codes;
}

std::string Utf8ForCp437(uint8_t code) {
  std::string out;
  if (code >= 128) AppendUtf8(out, kUpperHalf[static_cast<size_t>(code - 128)]);
  return out;
}

std::string Utf8FromCp437(std::string_view codes) {
  std::string out;
  out.reserve(codes.size());
  for (const char c : codes) {
    const auto code = static_cast<uint8_t>(c);
    if (c == '\n' || c == '\t') {
      out.push_back(c);  // the layout of the text, kept for the terminal
    } else if (code < 32) {
      AppendUtf8(out, kControlPictures[code]);
    } else if (code == 127) {
      AppendUtf8(out, kHousePicture);
    } else if (code >= 128) {
      AppendUtf8(out, kUpperHalf[static_cast<size_t>(code - 128)]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace velm
