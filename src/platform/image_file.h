#pragma once
// The image file form of a buffer: 0xFD, segment, offset and length words (little-endian), then
// the bytes of the buffer, each word low byte first.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display/vga.h"

namespace velm {

inline constexpr uint8_t kImageFileMark = 0xFD;
inline constexpr size_t kImageFileHeaderBytes = 7;

// The file for the first `bytes` bytes of image; bytes past the end of the buffer are written
// as 0. Throws DosError("Overflow") when bytes does not fit the 16-bit length word.
std::vector<uint8_t> EncodeImageFile(const ImageBuffer& image, size_t bytes);

// Fills image from the start with the file's bytes, never past its end (what does not fit is
// dropped, the rest of the buffer is kept). False, with image untouched, for a file that is not
// of this form: shorter than its header, another first byte, or fewer bytes than its length
// word gives. Bytes after that length (an end-of-file mark) are ignored.
bool DecodeImageFile(const std::vector<uint8_t>& file, ImageBuffer& image);

}  // namespace velm
