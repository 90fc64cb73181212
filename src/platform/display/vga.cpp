// Modes, pixels, the attribute palette, the DAC and its ports.
#include "platform/display/vga.h"

#include <algorithm>

namespace velm {

namespace {

using DacTable = std::array<std::array<uint8_t, 3>, 256>;

// Attribute controller registers the BIOS loads for the 16-colour modes: attribute 6 is brown
// (EGA colour 20) and 8-15 are the bright colours 56-63.
constexpr std::array<uint8_t, 16> kSixteenColourAttributes = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// The 64 EGA colours: bits 00rgbRGB, a primary bit worth 42 and a secondary bit 21.
constexpr DacTable MakeEgaDac() {
  DacTable dac{};
  for (int i = 0; i < 64; ++i) {
    const auto component = [i](int primary, int secondary) {
      // Colour 20 (binary 010100) has bits 2 and 4 set, which gives red 42, green 21 and blue 0,
      // the brown of attribute 6. Entries 64-255 keep the zeros of the initialiser.
      return static_cast<uint8_t>(((i >> primary) & 1) * 42 + ((i >> secondary) & 1) * 21);
    };
    dac[static_cast<size_t>(i)] = {component(2, 5), component(1, 4), component(0, 3)};
  }
  return dac;
}

// The 256-colour default: the 16 colours, a grey ramp, nine blocks of 24 hues, then black.
constexpr DacTable MakeMode13Dac() {
  DacTable dac{};
  const DacTable ega = MakeEgaDac();
  // Looked up through the attribute registers, so entry 6 holds EGA colour 20 and the first 16
  // colours look the same in both kinds of mode.
  for (size_t a = 0; a < 16; ++a) dac[a] = ega[kSixteenColourAttributes[a]];
  constexpr std::array<uint8_t, 16> kGreys = {0,  5,  8,  11, 14, 17, 20, 24,
                                              28, 32, 36, 40, 45, 50, 56, 63};
  for (size_t i = 0; i < 16; ++i) dac[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  // One row per block: the five levels a component can take, lowest first. The rgb counters below
  // index into a row and so must stay within 0-4.
  constexpr std::array<std::array<uint8_t, 5>, 9> kLevels = {{{0, 16, 31, 47, 63},
                                                              {31, 39, 47, 55, 63},
                                                              {45, 49, 54, 58, 63},
                                                              {0, 7, 14, 21, 28},
                                                              {14, 17, 21, 24, 28},
                                                              {20, 22, 24, 26, 28},
                                                              {0, 4, 8, 12, 16},
                                                              {8, 10, 12, 14, 16},
                                                              {11, 12, 13, 15, 16}}};
  size_t at = 32;
  for (const auto& v : kLevels) {
    // Blue, then red rises, blue falls, green rises, red falls, blue rises, green falls.
    std::array<int, 3> rgb = {0, 0, 4};
    dac[at++] = {v[0], v[0], v[4]};
    constexpr std::array<std::pair<int, int>, 6> kWalk = {
        {{0, +1}, {2, -1}, {1, +1}, {0, -1}, {2, +1}, {1, -1}}};
    for (size_t leg = 0; leg < kWalk.size(); ++leg) {
      // The last leg stops one step short, since a fourth would repeat the block's opening blue: 1
      // + 5 * 4 + 3 = 24 entries. Nine blocks from 32 end at 247.
      const int steps = leg + 1 == kWalk.size() ? 3 : 4;
      for (int s = 0; s < steps; ++s) {
        rgb[static_cast<size_t>(kWalk[leg].first)] += kWalk[leg].second;
        dac[at++] = {v[static_cast<size_t>(rgb[0])], v[static_cast<size_t>(rgb[1])],
                     v[static_cast<size_t>(rgb[2])]};
      }
    }
  }
  return dac;
}

constexpr DacTable kEgaDac = MakeEgaDac();
constexpr DacTable kMode13Dac = MakeMode13Dac();
// Last entry of the first block: green has fallen from level 4 to 1, giving levels 0, 1, 4 of the
// first row. The next two lines pin the end of the last block and the first black entry.
static_assert(kMode13Dac[55] == std::array<uint8_t, 3>{0, 16, 63});
static_assert(kMode13Dac[247] == std::array<uint8_t, 3>{11, 12, 16});
static_assert(kMode13Dac[248] == std::array<uint8_t, 3>{0, 0, 0});

constexpr uint16_t kDacReadIndexPort = 0x3C7;
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;

}  // namespace

Vga::Vga() {
  // Room for the largest mode, so the assign calls in SetScreenMode fit without reallocating.
  pixels_.reserve(640 * 480);
  textCells_.reserve(80 * 30);
  SetScreenMode(0);
}

void Vga::SetScreenMode(int mode) {
  // Any number other than 0 and 13 becomes 12, so code elsewhere needs to test only for 13 and for
  // text.
  mode_ = (mode == 0 || mode == 13) ? mode : 12;
  switch (mode_) {
    case 0:
      width_ = kTextColumns;
      height_ = kTextRows;
      pixels_.clear();
      break;
    case 13:
      width_ = 320;
      height_ = 200;
      pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
      break;
    default:
      width_ = 640;
      height_ = 480;
      pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
      break;
  }
  ++modeGeneration_;
  // Picks its tables by mode_, so it has to follow the assignment above.
  LoadDefaultPalette();
  // Also drops a colour triple left half written or half read through the ports.
  dacWriteIndex_ = dacWriteComponent_ = dacReadIndex_ = dacReadComponent_ = 0;
  // The BIOS shows an underline cursor in text mode and none in the graphics modes.
  cursorShown_ = mode_ == 0;
  cursorFirst_ = 6;
  cursorLast_ = 7;
  ClearScreen();
}

void Vga::ClearScreen() {
  // In text mode pixels_ is empty and this does nothing. The cursor position set below counts from
  // 1.
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  ClearTextCells();
  cursorRow_ = 1;
  cursorCol_ = 1;
  wrapPending_ = false;
  ++changes_;
}

void Vga::DrawPixel(int x, int y, int colour) {
  // As unsigned, a negative coordinate becomes a huge number, so one comparison per axis rejects
  // both sides.
  if (!Graphics() || static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(height_)) {
    return;
  }
  Row(y)[x] = Reduce(colour);
  ++changes_;
}

void Vga::DrawPixels(int x, int y, const uint8_t* colours, int count) {
  if (!Graphics() || static_cast<unsigned>(y) >= static_cast<unsigned>(height_)) return;
  // Only the part on the screen; the colours keep the mode's bits.
  const int64_t from = std::max<int64_t>(0, -int64_t{x});
  const int64_t to = std::min<int64_t>(count, int64_t{width_} - x);
  if (from >= to) return;
  uint8_t* row = Row(y);
  const uint8_t mask = ColourMask();  // once: the stores below may alias the mode
  for (int64_t i = from; i < to; ++i) row[x + i] = static_cast<uint8_t>(colours[i] & mask);
  ++changes_;
}

// Gives -1 in text mode or off the screen, which no stored colour can equal; FloodFill relies on
// this as its bounds check.
int Vga::ReadPixel(int x, int y) const {
  if (!Graphics() || static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(height_)) {
    return -1;
  }
  return Row(y)[x];
}

// Both ends are inclusive and nothing is clipped: callers must pass columns and a row on the
// screen, with x1 <= x2, and count the change themselves, as DrawBox and FillBox do.
void Vga::Span(int x1, int x2, int y, uint8_t colour) {
  std::fill(Row(y) + x1, Row(y) + x2 + 1, colour);
}

void Vga::LoadDefaultPalette() {
  if (mode_ == 13) {
    for (size_t a = 0; a < attributes_.size(); ++a) attributes_[a] = static_cast<uint8_t>(a);
    dac_ = kMode13Dac;
  } else {
    attributes_ = kSixteenColourAttributes;
    dac_ = kEgaDac;
  }
  ++changes_;
}

void Vga::SetPalette(int attribute, int32_t value) {
  int entry = -1;
  if (mode_ == 13) {
    if (attribute >= 0 && attribute <= 255) entry = attribute;
  } else if (attribute >= 0 && attribute < static_cast<int>(attributes_.size())) {
    // In the 16-colour modes the attribute register names the DAC entry to change, so setting
    // attribute 6 after a reset alters entry 20, not entry 6.
    entry = attributes_[static_cast<size_t>(attribute)];
  }
  if (entry < 0) return;
  // The DAC keeps six bits of each component.
  const auto bits = static_cast<uint32_t>(value);
  // Red is in the low byte, then green, then blue: 0x00003F is full red. The top two bits of each
  // byte are dropped, so 0x40 counts as 0.
  dac_[static_cast<size_t>(entry)] = {static_cast<uint8_t>(bits & 0x3F),
                                      static_cast<uint8_t>((bits >> 8) & 0x3F),
                                      static_cast<uint8_t>((bits >> 16) & 0x3F)};
  ++changes_;
}

void Vga::ResetPalette() {
  LoadDefaultPalette();
}

// A colour is loaded by writing its index and then red, green and blue to the data port. After the
// third byte the index moves on by itself, from 255 back to 0, so a whole palette needs only one
// index write.
void Vga::OutPort(uint16_t port, uint8_t value) {
  switch (port) {
    case kDacReadIndexPort:
      // Reading has its own index and component, so it does not disturb a write sequence in
      // progress.
      dacReadIndex_ = value;
      dacReadComponent_ = 0;
      break;
    case kDacWriteIndexPort:
      dacWriteIndex_ = value;
      dacWriteComponent_ = 0;
      break;
    case kDacDataPort:
      dac_[static_cast<size_t>(dacWriteIndex_ & 0xFF)][static_cast<size_t>(dacWriteComponent_)] =
          value & 0x3F;
      if (++dacWriteComponent_ == 3) {
        dacWriteComponent_ = 0;
        dacWriteIndex_ = (dacWriteIndex_ + 1) & 0xFF;
      }
      // Counted for each byte, as a single component already changes the picture.
      ++changes_;
      break;
    default:
      break;
  }
}

// Not const: reading the data port steps through red, green and blue and then on to the next
// entry, just as writing does.
uint8_t Vga::InPort(uint16_t port) {
  switch (port) {
    case kDacWriteIndexPort:
      return static_cast<uint8_t>(dacWriteIndex_);
    case kDacDataPort: {
      const uint8_t value =
          dac_[static_cast<size_t>(dacReadIndex_ & 0xFF)][static_cast<size_t>(dacReadComponent_)];
      if (++dacReadComponent_ == 3) {
        dacReadComponent_ = 0;
        dacReadIndex_ = (dacReadIndex_ + 1) & 0xFF;
      }
      return value;
    }
    default:
      return 0xFF;  // nothing answers: the bus floats high
  }
}

std::array<uint8_t, 3> Vga::Dac(int index) const {
  // An index out of range gives black, which a caller cannot tell from an entry that is black.
  if (index < 0 || index > 255) return {0, 0, 0};
  return dac_[static_cast<size_t>(index)];
}

int Vga::Attribute(int index) const {
  // In 256-colour mode these registers hold their own numbers, so this branch agrees with the
  // direct mapping below. In the other modes an index of 16 or more ends at -1.
  if (index >= 0 && index < static_cast<int>(attributes_.size())) {
    return attributes_[static_cast<size_t>(index)];
  }
  // 256-colour pixels reach the DAC directly.
  if (mode_ == 13 && index >= 0 && index <= 255) return index;
  return -1;
}

}  // namespace velm
