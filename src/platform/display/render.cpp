// What the monitor shows: colour numbers through the attribute palette and the DAC, six bits
// of each component widened to eight.
#include <algorithm>

#include "platform/display/vga.h"

namespace velm {

namespace {

uint32_t Widen(uint8_t sixBits) {
  return static_cast<uint32_t>(sixBits & 0x3F) * 255 / 63;
}

uint32_t Rgb(const std::array<uint8_t, 3>& dac) {
  return Widen(dac[0]) << 16 | Widen(dac[1]) << 8 | Widen(dac[2]);
}

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

}  // namespace

void Vga::Render(RgbFrame& frame) const {
  std::array<uint32_t, 256> colours{};
  if (mode_ == 13) {
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = Rgb(dac_[i]);
  } else {
    for (size_t a = 0; a < attributes_.size(); ++a) colours[a] = Rgb(dac_[attributes_[a]]);
  }

  if (Graphics()) {
    frame.width = width_;
    frame.height = height_;
    frame.pixels.resize(pixels_.size());
    std::transform(pixels_.begin(), pixels_.end(), frame.pixels.begin(),
                   [&colours](uint8_t p) { return colours[p]; });
    return;
  }

  frame.width = kTextColumns * kCellWidth;
  frame.height = kTextRows * kCellHeight;
  frame.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const uint16_t cell = textCells_[static_cast<size_t>(row * kTextColumns + col)];
      const int code = cell & 0xFF;
      const int attribute = cell >> 8;
      const uint32_t fg = colours[static_cast<size_t>(attribute & 0x0F)];
      // Bit 7 of the attribute asks for blinking, which a still frame does not show.
      const uint32_t bg = colours[static_cast<size_t>((attribute >> 4) & 0x07)];
      for (int r = 0; r < kCellHeight; ++r) {
        const uint8_t bits = CellFontGlyph(code, r);
        uint32_t* out =
            frame.pixels.data() +
            static_cast<size_t>((row * kCellHeight + r) * frame.width + col * kCellWidth);
        for (int b = 0; b < kCellWidth; ++b) out[b] = ((bits >> (7 - b)) & 1) != 0 ? fg : bg;
      }
    }
  }
  if (!cursorShown_) return;
  // Scan lines given for 8-line cells (0-7) are stretched to the 16-line cell, as the BIOS's
  // cursor emulation does.
  int first = cursorFirst_;
  int last = cursorLast_;
  if (first <= 7 && last <= 7) {
    first *= 2;
    last = last * 2 + 1;
  }
  last = std::min(last, kCellHeight - 1);
  if (first > last) return;
  const uint16_t cell =
      textCells_[static_cast<size_t>((cursorRow_ - 1) * kTextColumns + (cursorCol_ - 1))];
  const uint32_t colour = colours[static_cast<size_t>((cell >> 8) & 0x0F)];
  for (int r = first; r <= last; ++r) {
    uint32_t* out = frame.pixels.data() +
                    static_cast<size_t>(((cursorRow_ - 1) * kCellHeight + r) * frame.width +
                                        (cursorCol_ - 1) * kCellWidth);
    std::fill(out, out + kCellWidth, colour);
  }
}

}  // namespace velm
