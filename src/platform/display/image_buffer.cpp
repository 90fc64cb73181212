// GET/PUT image buffers: a width word and a height word, then the rows. In the 16-colour layout
// each row holds bit plane 0 (colour bit 0) to plane 3, each padded to whole bytes with the
// leftmost pixel in bit 7; the 256-colour layout has one byte per pixel and a width word of
// 8 x the width. The bytes fill the 16-bit words low byte first.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/display/vga.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velm {

namespace {

constexpr size_t kHeaderBytes = 4;
constexpr uint64_t kLowBits = 0x0101010101010101ULL;
// Gathers bit 0 of eight bytes into one byte, the first byte in bit 7.
constexpr uint64_t kGatherBits = 0x8040201008040201ULL;

// Plane byte -> eight pixel bytes holding bit 0 each, the leftmost pixel first.
constexpr std::array<uint64_t, 256> MakeSpreadTable() {
  std::array<uint64_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    uint64_t v = 0;
    for (int j = 0; j < 8; ++j) v |= static_cast<uint64_t>((b >> (7 - j)) & 1) << (8 * j);
    table[static_cast<size_t>(b)] = v;
  }
  return table;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpreadTable();

// Eight pixels as one number, the first one in the low byte.
uint64_t Load8(const uint8_t* p) {
  uint64_t v = 0;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

void Store8(uint8_t* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

uint8_t PlaneByte(uint64_t pixels, int plane) {
  return static_cast<uint8_t>((((pixels >> plane) & kLowBits) * kGatherBits) >> 56);
}

// Byte access to the words of a buffer, low byte first whatever the host's order.
class BufferBytes {
 public:
  explicit BufferBytes(ImageBuffer& image) : words_(image.data()) {}
  void Put(size_t at, uint8_t value) {
    if constexpr (std::endian::native == std::endian::little) {
      reinterpret_cast<unsigned char*>(words_)[at] = value;
    } else {
      uint16_t& word = words_[at / 2];
      word = (at % 2 == 0) ? static_cast<uint16_t>((word & 0xFF00) | value)
                           : static_cast<uint16_t>((word & 0x00FF) | (value << 8));
    }
  }
  void Copy(size_t at, const uint8_t* from, size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(reinterpret_cast<unsigned char*>(words_) + at, from, count);
    } else {
      for (size_t i = 0; i < count; ++i) Put(at + i, from[i]);
    }
  }

 private:
  uint16_t* words_;
};

class ConstBufferBytes {
 public:
  explicit ConstBufferBytes(const ImageBuffer& image) : words_(image.data()) {}
  uint8_t Get(size_t at) const {
    if constexpr (std::endian::native == std::endian::little) {
      return reinterpret_cast<const unsigned char*>(words_)[at];
    } else {
      const uint16_t word = words_[at / 2];
      return static_cast<uint8_t>(at % 2 == 0 ? word & 0xFF : word >> 8);
    }
  }
  void CopyOut(size_t at, uint8_t* to, size_t count) const {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(to, reinterpret_cast<const unsigned char*>(words_) + at, count);
    } else {
      for (size_t i = 0; i < count; ++i) to[i] = Get(at + i);
    }
  }

 private:
  const uint16_t* words_;
};

size_t PlaneBytes(int64_t width) {
  return static_cast<size_t>((width + 7) / 8);
}

}  // namespace

size_t Vga::ImageBytes(int w, int h) const {
  if (w <= 0 || h <= 0) return kHeaderBytes;
  const auto rows = static_cast<size_t>(h);
  if (mode_ == 13) return kHeaderBytes + static_cast<size_t>(w) * rows;
  return kHeaderBytes + PlaneBytes(w) * 4 * rows;
}

size_t Vga::ImageWords(int w, int h) const {
  return (ImageBytes(w, h) + 1) / 2;
}

bool Vga::CaptureRect(int x1, int y1, int x2, int y2, ImageBuffer& image) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int64_t w = int64_t{x2} - x1 + 1;
  const int64_t h = int64_t{y2} - y1 + 1;
  const int64_t widthWord = mode_ == 13 ? w * 8 : w;
  // The header words must be able to hold the size.
  if (widthWord > 0xFFFF || h > 0xFFFF) return false;
  if (image.size() < ImageWords(static_cast<int>(w), static_cast<int>(h))) return false;
  image[0] = static_cast<uint16_t>(widthWord);
  image[1] = static_cast<uint16_t>(h);
  BufferBytes out(image);
  size_t at = kHeaderBytes;
  // Pixels outside the screen read as colour 0.
  const auto pixel = [this](int64_t x, int64_t y) -> uint8_t {
    return (Graphics() && x >= 0 && x < width_ && y >= 0 && y < height_)
               ? Row(static_cast<int>(y))[x]
               : 0;
  };
  if (mode_ == 13) {
    const auto rowBytes = static_cast<size_t>(w);
    const int64_t left = std::max<int64_t>(x1, 0);
    const int64_t right = std::min<int64_t>(x2, width_ - 1);
    for (int64_t y = y1; y <= y2; ++y, at += rowBytes) {
      const bool rowOnScreen = Graphics() && y >= 0 && y < height_ && left <= right;
      for (int64_t x = x1; x <= x2; ++x) {
        if (rowOnScreen && x == left) {
          out.Copy(at + static_cast<size_t>(x - x1), Row(static_cast<int>(y)) + x,
                   static_cast<size_t>(right - left + 1));
          x = right;
          continue;
        }
        out.Put(at + static_cast<size_t>(x - x1), 0);
      }
    }
    return true;
  }
  const size_t planeBytes = PlaneBytes(w);
  // One row's four planes are gathered here and copied into the buffer at once.
  std::vector<uint8_t> planes(4 * planeBytes);
  for (int64_t y = y1; y <= y2; ++y) {
    const bool rowOnScreen = Graphics() && y >= 0 && y < height_;
    uint8_t* plane0 = planes.data();
    uint8_t* plane1 = plane0 + planeBytes;
    uint8_t* plane2 = plane1 + planeBytes;
    uint8_t* plane3 = plane2 + planeBytes;
    for (size_t g = 0; g < planeBytes; ++g) {
      const int64_t gx = x1 + static_cast<int64_t>(g) * 8;
#if defined(__SSE2__)
      // Sixteen pixels on the screen at once: bit k of every byte, for each plane k.
      if (rowOnScreen && g + 1 < planeBytes && gx >= 0 && gx + 16 <= int64_t{x2} + 1 &&
          gx + 16 <= width_) {
        __m128i sixteen =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row(static_cast<int>(y)) + gx));
        // Each group of eight in reverse order, so the first pixel lands in bit 7.
        sixteen = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sixteen, 0x1B), 0x1B);
        sixteen = _mm_or_si128(_mm_slli_epi16(sixteen, 8), _mm_srli_epi16(sixteen, 8));
        // Bit k of each pixel moved up to bit 7, where the byte mask picks it.
        const int bits0 = _mm_movemask_epi8(_mm_slli_epi16(sixteen, 7));
        const int bits1 = _mm_movemask_epi8(_mm_slli_epi16(sixteen, 6));
        const int bits2 = _mm_movemask_epi8(_mm_slli_epi16(sixteen, 5));
        const int bits3 = _mm_movemask_epi8(_mm_slli_epi16(sixteen, 4));
        std::memcpy(plane0 + g, &bits0, 2);  // little-endian host: low byte first
        std::memcpy(plane1 + g, &bits1, 2);
        std::memcpy(plane2 + g, &bits2, 2);
        std::memcpy(plane3 + g, &bits3, 2);
        ++g;
        continue;
      }
#endif
      uint64_t eight = 0;
      if (rowOnScreen && gx >= 0 && gx + 8 <= int64_t{x2} + 1 && gx + 8 <= width_) {
        eight = Load8(Row(static_cast<int>(y)) + gx);
      } else {
        for (int j = 0; j < 8 && gx + j <= x2; ++j) {
          eight |= static_cast<uint64_t>(pixel(gx + j, y)) << (8 * j);
        }
      }
      plane0[g] = PlaneByte(eight, 0);
      plane1[g] = PlaneByte(eight, 1);
      plane2[g] = PlaneByte(eight, 2);
      plane3[g] = PlaneByte(eight, 3);
    }
    out.Copy(at, planes.data(), planes.size());
    at += 4 * planeBytes;
  }
  return true;
}

bool Vga::PutImage(int x, int y, const ImageBuffer& image, PutMode how) {
  if (image.size() < 2) return false;
  const int w = mode_ == 13 ? image[0] / 8 : image[0];
  const int h = image[1];
  if (image.size() < ImageWords(w, h)) return false;
  if (!Graphics() || w == 0 || h == 0) return true;
  const ConstBufferBytes in(image);
  const bool replace = how == PutMode::Replace;
  const auto put = [&](int64_t px, uint8_t* row, uint8_t value) {
    if (px < 0 || px >= width_) return;
    row[px] = replace ? value : static_cast<uint8_t>(row[px] ^ value);
  };
  size_t at = kHeaderBytes;
  const size_t rowBytes = mode_ == 13 ? static_cast<size_t>(w) : 4 * PlaneBytes(w);
  const int64_t right = int64_t{x} + w - 1;
  if (right < 0 || x >= width_) return true;
  bool changed = false;
  for (int r = 0; r < h; ++r, at += rowBytes) {
    const int64_t py = int64_t{y} + r;
    if (py < 0 || py >= height_) continue;
    uint8_t* row = Row(static_cast<int>(py));
    changed = true;
    if (mode_ == 13) {
      const int64_t from = std::max<int64_t>(0, -int64_t{x});
      const int64_t to = std::min<int64_t>(w - 1, width_ - 1 - int64_t{x});
      if (from > to) continue;
      const auto count = static_cast<size_t>(to - from + 1);
      uint8_t* target = row + x + from;
      if (replace) {
        in.CopyOut(at + static_cast<size_t>(from), target, count);
        continue;
      }
      std::array<uint8_t, 640> source{};
      const size_t chunk = std::min(count, source.size());  // a row of this mode is 320
      in.CopyOut(at + static_cast<size_t>(from), source.data(), chunk);
      for (size_t i = 0; i < chunk; ++i) target[i] ^= source[i];
      continue;
    }
    const size_t planeBytes = rowBytes / 4;
    for (size_t g = 0; g < planeBytes; ++g) {
      const int64_t gx = int64_t{x} + static_cast<int64_t>(g) * 8;
      if (gx + 8 <= 0) continue;
      if (gx >= width_) break;
#if defined(__SSE2__)
      // Sixteen whole pixels on the screen at once: each plane's two bytes spread to a bit of
      // sixteen pixel bytes.
      if (gx >= 0 && gx + 16 <= width_ && static_cast<int64_t>(g + 2) * 8 <= w) {
        const __m128i bitOfPixel =
            _mm_setr_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
        const auto plane = [&](size_t first, int colourBit) {
          const int pair = in.Get(at + first + g) | in.Get(at + first + g + 1) << 8;
          __m128i spread = _mm_cvtsi32_si128(pair);
          spread = _mm_unpacklo_epi8(spread, spread);
          spread = _mm_unpacklo_epi16(spread, spread);
          spread = _mm_unpacklo_epi32(spread, spread);
          const __m128i set = _mm_cmpeq_epi8(_mm_and_si128(spread, bitOfPixel), bitOfPixel);
          return _mm_and_si128(set, _mm_set1_epi8(static_cast<char>(colourBit)));
        };
        __m128i sixteen =
            _mm_or_si128(_mm_or_si128(plane(0, 1), plane(planeBytes, 2)),
                         _mm_or_si128(plane(2 * planeBytes, 4), plane(3 * planeBytes, 8)));
        auto* target = reinterpret_cast<__m128i*>(row + gx);
        if (!replace) sixteen = _mm_xor_si128(sixteen, _mm_loadu_si128(target));
        _mm_storeu_si128(target, sixteen);
        ++g;
        continue;
      }
#endif
      const uint64_t eight = kSpread[in.Get(at + g)] | kSpread[in.Get(at + planeBytes + g)] << 1 |
                             kSpread[in.Get(at + 2 * planeBytes + g)] << 2 |
                             kSpread[in.Get(at + 3 * planeBytes + g)] << 3;
      const int64_t count = std::min<int64_t>(8, w - static_cast<int64_t>(g) * 8);
      if (count == 8 && gx >= 0 && gx + 8 <= width_) {
        uint8_t* p = row + gx;
        Store8(p, replace ? eight : Load8(p) ^ eight);
      } else {
        for (int j = 0; j < count; ++j) {
          put(gx + j, row, static_cast<uint8_t>((eight >> (8 * j)) & 0x0F));
        }
      }
    }
  }
  if (changed) ++changes_;
  return true;
}

}  // namespace velm
