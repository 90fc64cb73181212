#include "desktop/picture_reader.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/program_end.h"
#include "shell/mouse_access.h"
#include "shell/shell.h"

namespace velm {

namespace {

constexpr int kPictureFile = Dos::kByteFile;
constexpr uint16_t kBitmapSignature = 19778;  // "BM"
constexpr int64_t kDataOffsetField = 10;
constexpr int64_t kInfoHeaderOffset = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr size_t kIconEntryBytes = 16;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;

class MouseHidden {
 public:
  explicit MouseHidden(Shell& shell) : shell_(shell) { MouseHide(shell_); }
  ~MouseHidden() { MouseShow(shell_); }
  MouseHidden(const MouseHidden&) = delete;
  MouseHidden& operator=(const MouseHidden&) = delete;

 private:
  Shell& shell_;
};

// Fixed-length reads at a position of file 255; bytes past the end read as zero and the
// position moves on by the whole length, as a GET of a fixed-length record does.
class PictureBytes {
 public:
  PictureBytes(Dos& dos, int64_t length) : dos_(dos), length_(length) {}

  int64_t Offset() const { return offset_; }
  void SetOffset(int64_t offset) { offset_ = std::max<int64_t>(offset, 0); }
  void Skip(int64_t bytes) { offset_ += std::max<int64_t>(bytes, 0); }

  // Reads count bytes into buffer (resized to count). The file is read ahead in blocks, so a
  // picture's rows cost a few host reads, not one each.
  void Read(size_t count, std::string& buffer) {
    buffer.assign(count, '\0');
    if (count == 0) return;
    if (offset_ < length_) {
      if (!Holds(count)) {
        dos_.Seek(kPictureFile, offset_ + 1);
        block_ = dos_.ReadBytes(kPictureFile, std::max(count, kReadAhead));
        blockStart_ = offset_;
        loaded_ = true;
      }
      const auto from = static_cast<size_t>(offset_ - blockStart_);
      if (from < block_.size()) {
        const size_t n = std::min(count, block_.size() - from);
        std::copy_n(block_.begin() + static_cast<std::ptrdiff_t>(from), n, buffer.begin());
      }
    }
    offset_ += static_cast<int64_t>(count);
  }

  uint16_t Word() {
    Read(2, scratch_);
    return static_cast<uint16_t>(LittleEndian(scratch_, 0, 2));
  }
  uint32_t DoubleWord() {
    Read(4, scratch_);
    return LittleEndian(scratch_, 0, 4);
  }

  static unsigned Byte(const std::string& bytes, size_t index) {
    return static_cast<unsigned char>(bytes[index]);
  }
  // The `count` bytes from `offset` on as a little-endian number.
  static uint32_t LittleEndian(const std::string& bytes, size_t offset, size_t count) {
    uint32_t value = 0;
    for (size_t i = count; i-- > 0;) value = value << 8 | Byte(bytes, offset + i);
    return value;
  }

 private:
  static constexpr size_t kReadAhead = size_t{64} << 10;
  // Whether the block read last has the `count` bytes from the offset on: inside it, or past a
  // block that ended at the file's end, where they read as zero.
  bool Holds(size_t count) const {
    const int64_t blockEnd = blockStart_ + static_cast<int64_t>(block_.size());
    return loaded_ && offset_ >= blockStart_ &&
           (offset_ + static_cast<int64_t>(count) <= blockEnd || blockEnd >= length_);
  }
  Dos& dos_;
  int64_t length_ = 0;
  int64_t offset_ = 0;
  std::string scratch_;
  std::string block_;
  int64_t blockStart_ = 0;
  bool loaded_ = false;
};

struct Placement {
  int x = 0;
  int y = 0;
  bool icon = false;  // first file word 0: heights count the image and its mask
  int64_t dataOffset = 0;
  bool bitmap = false;
};

int16_t Low16(uint32_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

int64_t RowBytes(int width, int bits) {
  int64_t bytes = 0;
  if (bits == 4) bytes = (static_cast<int64_t>(width) + 1) / 2;
  if (bits == 8) bytes = width;
  if (bits == 24) bytes = 3 * static_cast<int64_t>(width);
  return (bytes + 3) / 4 * 4;
}

void LoadGreyRamp(Pc& pc) {
  for (int level = 0; level <= 255; ++level) {
    pc.OutPort(kDacWriteIndex, static_cast<uint8_t>(level));
    for (int component = 0; component < 3; ++component) {
      pc.OutPort(kDacData, static_cast<uint8_t>(level / 4));
    }
  }
}

// The colours of pixels first, first + 1, ... of a row, one loop per depth.
void ExpandRow(const std::string& row, int bits, int first, std::vector<uint8_t>& colours) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(row.data());
  const size_t n = colours.size();
  const auto start = static_cast<size_t>(first);
  uint8_t* out = colours.data();
  switch (bits) {
    case 4:
      for (size_t i = 0; i < n; ++i) {
        const size_t p = start + i;
        const unsigned byte = bytes[p / 2];
        out[i] = static_cast<uint8_t>(p % 2 == 0 ? byte >> 4 : byte & 0x0F);
      }
      break;
    case 8:
      for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(bytes[start + i] / 8);
      break;
    default:
      for (size_t i = 0; i < n; ++i) out[i] = bytes[(start + i) * 3];  // the blue byte
      break;
  }
}

// The file is positioned at an information header.
void DrawImage(Shell& shell, PictureBytes& file, const Placement& at) {
  std::string header;
  file.Read(kInfoHeaderBytes, header);
  auto dword = [&](size_t offset) { return PictureBytes::LittleEndian(header, offset, 4); };
  const int width = Low16(dword(4));
  int height = Low16(dword(8));
  const int bits = static_cast<int16_t>(PictureBytes::LittleEndian(header, 14, 2));
  if (bits >= 0 && bits <= 8) file.Skip(int64_t{4} << bits);
  if (at.icon) height /= 2;
  if (bits != 4 && bits != 8 && bits != 24) return;
  if (bits != 4 && at.bitmap) file.SetOffset(at.dataOffset);
  if (bits == 24) LoadGreyRamp(shell.pc);
  if (width <= 0 || height <= 0) return;

  const int64_t rowBytes = RowBytes(width, bits);
  Vga& vga = shell.pc.vga;
  // Rows run bottom-up from y + height - 1; those below the screen are passed over unread and
  // the loop ends once the rows would lie above it, so huge sizes cost no more than a screen.
  int r = height - 1;
  const int lowestVisible = vga.Height() - at.y;  // rows from this index on are off the screen
  if (r >= lowestVisible) {
    const int passed = r - std::max(lowestVisible - 1, -1);
    file.Skip(rowBytes * passed);
    r -= passed;
  }
  const int pixels = std::clamp(vga.Width() - at.x, 0, width);
  const int first = std::max(0, -at.x);
  std::string row;
  std::vector<uint8_t> colours(static_cast<size_t>(std::max(pixels - first, 0)));
  for (; r >= 0 && at.y + r >= 0; --r) {
    file.Read(static_cast<size_t>(rowBytes), row);
    if (colours.empty()) continue;
    ExpandRow(row, bits, first, colours);
    vga.DrawPixels(at.x + first, at.y + r, colours.data(), static_cast<int>(colours.size()));
  }
}

}  // namespace

void DrawPictureFile(Shell& shell, int16_t x, int16_t y, std::string_view path) {
  MouseHidden hidden(shell);
  Dos& dos = shell.pc.dos;
  // A missing picture draws nothing, and no empty file is made for it: the folder is the
  // user's, and may be one velm can only read.
  if (!dos.OpenByteFileIfPresent(path)) return;
  const int64_t length = dos.Length(kPictureFile);
  if (length == 0) {
    dos.Close(kPictureFile);
    return;
  }
  PictureBytes file(dos, length);
  const uint16_t first = file.Word();
  file.Word();
  const uint16_t third = file.Word();
  Placement at;
  at.x = x;
  at.y = y;
  if (first == kBitmapSignature) {
    at.bitmap = true;
    file.SetOffset(kDataOffsetField);
    at.dataOffset = file.DoubleWord();
    file.SetOffset(kInfoHeaderOffset);
    DrawImage(shell, file, at);
    return;
  }
  // Neither a bitmap nor an icon: its offsets mean nothing, so nothing is drawn.
  if (first != 0) return;
  at.icon = true;
  // One rule for every read, the directory's too: bytes past the end of the file read as zero.
  // An image offset of 0 names no image (offset 0 holds the icon's own header), so an entry
  // past the end names none; nor can any entry after it, so the reader stops at the first
  // entry that begins at or past the end: an icon that claims more images than its file holds
  // draws those it holds. A count of 0 or less (the word read as signed) draws nothing.
  const int images = static_cast<int16_t>(third);
  std::string entry;
  for (int k = 1; k <= images && file.Offset() < length; ++k) {
    file.Read(kIconEntryBytes, entry);
    const int64_t next = file.Offset();
    const uint32_t imageOffset = PictureBytes::LittleEndian(entry, 12, 4);
    if (imageOffset == 0) continue;
    file.SetOffset(imageOffset);
    DrawImage(shell, file, at);
    file.SetOffset(next);
  }
}

}  // namespace velm
