#pragma once
// A PC with drive C: on a fresh temporary folder in graphics mode 12h and a shell on it, plus
// builders for small bitmap and icon files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "shell/shell.h"
#include "support/temp_folder.h"

namespace velm::testing {

class DeskFixture : public ::testing::Test {
 protected:
  DeskFixture() {
    pc_.dos.MapDrive('C', folder_);
    pc_.vga.SetScreenMode(12);
  }

  // Writes a host file below the drive's root (folders made as needed).
  void WriteFile(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = folder_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(folder_ / relative);
  }
  const std::filesystem::path& Folder() const { return folder_; }

  Pc pc_;
  Shell shell_{pc_};

 private:
  TempFolder temp_;
  std::filesystem::path folder_ = temp_.path();
};

inline void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The 40-byte information header.
inline std::string InfoHeader(int32_t width, int32_t height, int bits) {
  std::string out;
  PutLe(out, 40, 4);
  PutLe(out, static_cast<uint32_t>(width), 4);
  PutLe(out, static_cast<uint32_t>(height), 4);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<uint32_t>(bits), 2);
  out.append(24, '\0');
  return out;
}

// A palette of 2^bits entries (bits at most 8) with a recognisable pattern, or nothing.
inline std::string Palette(int bits) {
  std::string out;
  if (bits > 8) return out;
  for (int i = 0; i < (1 << bits); ++i) PutLe(out, 0x00A0B0C0u + static_cast<uint32_t>(i), 4);
  return out;
}

// Row bytes in the file: whole 4-byte groups.
inline size_t StoredRowBytes(int width, int bits) {
  const size_t raw = bits == 4   ? (static_cast<size_t>(width) + 1) / 2
                     : bits == 8 ? static_cast<size_t>(width)
                                 : 3 * static_cast<size_t>(width);
  return (raw + 3) / 4 * 4;
}

// value(p, fileRow) -> pixel value (4 bits, 8 bits, or the blue byte of 24 bits); fileRow 0 is
// the first row of the file (the bottom one). Padding bytes are filled with 0xEE to show they
// are not drawn.
using PixelValue = std::function<int(int p, int fileRow)>;

inline std::string PixelRows(int width, int rows, int bits, const PixelValue& value) {
  std::string out;
  const size_t stored = StoredRowBytes(width, bits);
  for (int row = 0; row < rows; ++row) {
    std::string bytes(stored, static_cast<char>(0xEE));
    for (int p = 0; p < width; ++p) {
      const int v = value(p, row);
      if (bits == 4) {
        auto& byte = reinterpret_cast<unsigned char&>(bytes[static_cast<size_t>(p / 2)]);
        if (p % 2 == 0) {
          byte = static_cast<unsigned char>((v & 0x0F) << 4 | 0x0E);
        } else {
          byte = static_cast<unsigned char>((byte & 0xF0) | (v & 0x0F));
        }
      } else if (bits == 8) {
        bytes[static_cast<size_t>(p)] = static_cast<char>(v);
      } else {
        bytes[static_cast<size_t>(3 * p)] = static_cast<char>(v);
        bytes[static_cast<size_t>(3 * p + 1)] = static_cast<char>(0x11);
        bytes[static_cast<size_t>(3 * p + 2)] = static_cast<char>(0x22);
      }
    }
    out += bytes;
  }
  return out;
}

// A whole bitmap file; dataOffset 0 puts the rows right after the palette.
inline std::string MakeBmp(int32_t width, int32_t height, int bits, const PixelValue& value,
                           uint32_t dataOffset = 0, const std::string& gap = "") {
  const std::string palette = Palette(bits);
  const int rows = height < 0 ? -height : height;
  const std::string pixels = PixelRows(width, rows, bits, value);
  const uint32_t offset =
      dataOffset != 0 ? dataOffset : static_cast<uint32_t>(54 + palette.size() + gap.size());
  std::string out = "BM";
  PutLe(out, static_cast<uint32_t>(offset + pixels.size()), 4);
  PutLe(out, 0, 4);
  PutLe(out, offset, 4);
  out += InfoHeader(width, height, bits);
  out += palette;
  out += gap;
  if (out.size() < offset) out.append(offset - out.size(), '\0');
  out += pixels;
  return out;
}

inline uint32_t GetLe(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    const size_t k = at + static_cast<size_t>(i);
    value = value << 8 | (k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u);
  }
  return value;
}

// The colour the reader draws for pixel (x, y) of a 4-bit bitmap file placed at (0, 0): rows
// bottom-up right after the 16 palette entries, two pixels a byte, the left one high.
inline int FourBitRuleColour(const std::string& file, int x, int y) {
  const int width = static_cast<int>(GetLe(file, 18, 4));
  const int height = static_cast<int>(GetLe(file, 22, 4));
  const size_t row = static_cast<size_t>(height - 1 - y);
  const size_t at = 54 + 64 + row * StoredRowBytes(width, 4) + static_cast<size_t>(x / 2);
  const uint32_t byte = GetLe(file, at, 1);
  return static_cast<int>(x % 2 == 0 ? byte >> 4 : byte & 0x0F);
}

struct IconImage {
  int width = 0;
  int rows = 0;  // pixel rows; the header says twice as many (image and mask)
  int bits = 4;
  PixelValue value;
};

// An icon file: directory, then each image (header, palette, rows, an all-zero mask).
inline std::string MakeIco(const std::vector<IconImage>& images) {
  std::string out;
  PutLe(out, 0, 2);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<uint32_t>(images.size()), 2);
  std::vector<std::string> bodies;
  for (const IconImage& image : images) {
    std::string body = InfoHeader(image.width, 2 * image.rows, image.bits);
    body += Palette(image.bits);
    body += PixelRows(image.width, image.rows, image.bits, image.value);
    body.append(
        static_cast<size_t>(image.rows) * ((static_cast<size_t>(image.width) + 31) / 32 * 4), '\0');
    bodies.push_back(body);
  }
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    out.push_back(static_cast<char>(images[i].width));
    out.push_back(static_cast<char>(images[i].rows));
    out.push_back(0);
    out.push_back(0);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(images[i].bits), 2);
    PutLe(out, static_cast<uint32_t>(bodies[i].size()), 4);
    PutLe(out, offset, 4);
    offset += static_cast<uint32_t>(bodies[i].size());
  }
  for (const std::string& body : bodies) out += body;
  return out;
}

}  // namespace velm::testing
