#pragma once
// Encoders of the shipped binary pictures: 4-bit Windows bitmaps and icons, and the image file
// (7-byte header, then the bytes of an image buffer) that holds the splash picture. velm uses
// 4-bit pixels directly as colour numbers, so the palettes written here only serve other
// viewers: they hold the standard 16 VGA colours.

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "indexed_picture.h"
#include "platform/display/vga.h"
#include "platform/image_file.h"

namespace velm::tools {

using Bytes = std::vector<uint8_t>;

// The standard 16 colours as 0xRRGGBB.
inline constexpr std::array<uint32_t, 16> kStandardColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

inline constexpr uint32_t kBmpFileHeaderBytes = 14;
inline constexpr uint32_t kInfoHeaderBytes = 40;
inline constexpr uint32_t kPaletteBytes = 16 * 4;
inline constexpr uint32_t kIconHeaderBytes = 6;
inline constexpr uint32_t kIconEntryBytes = 16;
inline constexpr uint8_t kImageFileMark = 0xFD;

inline void Put16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

inline void Put32(Bytes& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

inline uint32_t Get16(const Bytes& in, size_t at) {
  return at + 1 < in.size() ? static_cast<uint32_t>(in[at] | (in[at + 1] << 8)) : 0;
}

inline uint32_t Get32(const Bytes& in, size_t at) {
  return Get16(in, at) | (Get16(in, at + 2) << 16);
}

// Rows of a 4-bit picture and of a 1-bit mask occupy whole 4-byte groups.
inline uint32_t Row4Bytes(int width) {
  return ((static_cast<uint32_t>(width) + 1) / 2 + 3) / 4 * 4;
}
inline uint32_t Row1Bytes(int width) {
  return ((static_cast<uint32_t>(width) + 7) / 8 + 3) / 4 * 4;
}

inline void PutInfoHeader(Bytes& out, int width, int storedHeight, uint32_t imageBytes,
                          uint32_t pixelsPerMetre) {
  Put32(out, kInfoHeaderBytes);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(storedHeight));
  Put16(out, 1);  // planes
  Put16(out, 4);  // bits per pixel
  Put32(out, 0);  // no compression
  Put32(out, imageBytes);
  Put32(out, pixelsPerMetre);
  Put32(out, pixelsPerMetre);
  Put32(out, 16);  // colours used
  Put32(out, 0);   // all of them important
}

inline void PutStandardPalette(Bytes& out) {
  for (uint32_t rgb : kStandardColours) {
    out.push_back(static_cast<uint8_t>(rgb & 0xFF));          // blue
    out.push_back(static_cast<uint8_t>((rgb >> 8) & 0xFF));   // green
    out.push_back(static_cast<uint8_t>((rgb >> 16) & 0xFF));  // red
    out.push_back(0);
  }
}

// Bottom row first, two pixels a byte with the left one in the high half.
inline void PutRows4(Bytes& out, const IndexedPicture& picture) {
  const uint32_t rowBytes = Row4Bytes(picture.width);
  for (int y = picture.height - 1; y >= 0; --y) {
    Bytes row(rowBytes, 0);
    for (int x = 0; x < picture.width; ++x) {
      const auto colour = static_cast<uint8_t>(picture.At(x, y) & 15);
      row[static_cast<size_t>(x / 2)] |= (x % 2 == 0) ? static_cast<uint8_t>(colour << 4) : colour;
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

// A 4-bit uncompressed bitmap: file header, 40-byte information header, the standard palette,
// bottom-up rows.
inline Bytes EncodeBmp4(const IndexedPicture& picture) {
  const uint32_t dataOffset = kBmpFileHeaderBytes + kInfoHeaderBytes + kPaletteBytes;
  const uint32_t imageBytes = Row4Bytes(picture.width) * static_cast<uint32_t>(picture.height);
  Bytes out;
  out.reserve(dataOffset + imageBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, dataOffset + imageBytes);
  Put32(out, 0);  // reserved
  Put32(out, dataOffset);
  PutInfoHeader(out, picture.width, picture.height, imageBytes, 2835);  // 72 dots an inch
  PutStandardPalette(out);
  PutRows4(out, picture);
  return out;
}

inline uint32_t IconImageBytes(const IndexedPicture& picture) {
  return kInfoHeaderBytes + kPaletteBytes +
         (Row4Bytes(picture.width) + Row1Bytes(picture.width)) *
             static_cast<uint32_t>(picture.height);
}

// An icon file of 4-bit images. velm draws every pixel of an image and never looks at the
// transparency mask, so the mask is written fully opaque: other viewers then show exactly the
// square velm shows.
inline Bytes EncodeIco4(const std::vector<IndexedPicture>& images) {
  Bytes out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // icon
  Put16(out, static_cast<uint32_t>(images.size()));
  uint32_t offset = kIconHeaderBytes + kIconEntryBytes * static_cast<uint32_t>(images.size());
  for (const IndexedPicture& image : images) {
    out.push_back(static_cast<uint8_t>(image.width & 0xFF));  // 256 is written as 0
    out.push_back(static_cast<uint8_t>(image.height & 0xFF));
    out.push_back(16);  // colours
    out.push_back(0);   // reserved
    Put16(out, 1);      // planes
    Put16(out, 4);      // bits per pixel
    Put32(out, IconImageBytes(image));
    Put32(out, offset);
    offset += IconImageBytes(image);
  }
  for (const IndexedPicture& image : images) {
    const uint32_t pixelBytes =
        (Row4Bytes(image.width) + Row1Bytes(image.width)) * static_cast<uint32_t>(image.height);
    // The stored height counts the picture and its mask.
    PutInfoHeader(out, image.width, 2 * image.height, pixelBytes, 0);
    PutStandardPalette(out);
    PutRows4(out, image);
    out.insert(out.end(), Row1Bytes(image.width) * static_cast<size_t>(image.height), 0);
  }
  return out;
}

// The image file form: 0xFD, segment, offset and length words, then `bytes` bytes of the
// buffer, each word low byte first.
inline Bytes EncodeImageFile(const ImageBuffer& image, size_t bytes, uint16_t segment,
                             uint16_t offset) {
  // The loader ignores the address words; the shell's own encoder writes them as 0.
  Bytes out = velm::EncodeImageFile(image, bytes);
  out[1] = static_cast<uint8_t>(segment & 0xFF);
  out[2] = static_cast<uint8_t>(segment >> 8);
  out[3] = static_cast<uint8_t>(offset & 0xFF);
  out[4] = static_cast<uint8_t>(offset >> 8);
  return out;
}

inline bool WriteBytes(const std::string& path, const Bytes& bytes, std::string& error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) {
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// The generators' command line: an optional output folder, "root/gfx" when none is given.
// Returns false (usage written to `error`) for --help or extra arguments.
inline bool OutputFolder(int argc, char** argv, std::string& folder, std::string& error) {
  folder = "root/gfx";
  if (argc > 2 ||
      (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
    error = std::string("usage: ") + argv[0] + " [OUTPUT_FOLDER]   (default: root/gfx)";
    return false;
  }
  if (argc == 2) folder = argv[1];
  return true;
}

}  // namespace velm::tools
