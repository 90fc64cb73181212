// Image files through the whole-file calls of DOS.
#include "platform/image_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/pc.h"
#include "platform/program_end.h"

namespace velm {

namespace {

// The buffer's address as the file records it; loading ignores it and uses the caller's buffer.
constexpr uint16_t kSegment = 0x0000;
constexpr uint16_t kOffset = 0x0000;

void PutWord(std::vector<uint8_t>& out, uint16_t word) {
  out.push_back(static_cast<uint8_t>(word & 0xFF));
  out.push_back(static_cast<uint8_t>(word >> 8));
}

}  // namespace

std::vector<uint8_t> EncodeImageFile(const ImageBuffer& image, size_t bytes) {
  if (bytes > 0xFFFF) throw DosError("Overflow");
  std::vector<uint8_t> out;
  out.reserve(kImageFileHeaderBytes + bytes);
  out.push_back(kImageFileMark);
  PutWord(out, kSegment);
  PutWord(out, kOffset);
  PutWord(out, static_cast<uint16_t>(bytes));
  // The buffer's bytes in one copy where the host keeps words low byte first, as the file does.
  const size_t held = std::min(bytes, image.size() * 2);
  if constexpr (std::endian::native == std::endian::little) {
    const auto* from = reinterpret_cast<const uint8_t*>(image.data());
    out.insert(out.end(), from, from + held);
  } else {
    for (size_t i = 0; i < held; ++i) {
      const uint16_t word = image[i / 2];
      out.push_back(static_cast<uint8_t>(i % 2 == 0 ? word & 0xFF : word >> 8));
    }
  }
  out.resize(kImageFileHeaderBytes + bytes, 0);  // bytes past the buffer are 0
  return out;
}

bool DecodeImageFile(const std::vector<uint8_t>& file, ImageBuffer& image) {
  if (file.size() < kImageFileHeaderBytes || file[0] != kImageFileMark) return false;
  const size_t length = static_cast<size_t>(file[5] | (file[6] << 8));
  if (file.size() - kImageFileHeaderBytes < length) return false;
  const size_t count = std::min(length, image.size() * 2);
  if constexpr (std::endian::native == std::endian::little) {
    // An empty buffer may have no storage at all: nothing to copy then.
    if (count > 0) std::memcpy(image.data(), file.data() + kImageFileHeaderBytes, count);
    return true;
  }
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = file[kImageFileHeaderBytes + i];
    uint16_t& word = image[i / 2];
    word = i % 2 == 0 ? static_cast<uint16_t>((word & 0xFF00) | byte)
                      : static_cast<uint16_t>((word & 0x00FF) | (byte << 8));
  }
  return true;
}

void Pc::SaveImageFile(std::string_view path, const ImageBuffer& image, size_t bytes) {
  try {
    dos.WriteFile(path, EncodeImageFile(image, bytes));
  } catch (DosError& error) {
    error.SetContext("saving", dos.ShownPath(path));
    throw;
  }
}

void Pc::LoadImageFile(std::string_view path, ImageBuffer& image) {
  // No image file holds more than its header and 65,535 bytes: nothing past them is read.
  if (DecodeImageFile(dos.ReadFile(path, kImageFileHeaderBytes + 0xFFFF), image)) return;
  DosError error("Bad file format");
  error.SetContext("loading", dos.ShownPath(path));
  throw error;
}

}  // namespace velm
