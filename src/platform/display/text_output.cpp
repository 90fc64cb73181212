// Text at the cursor: character cells in text mode, glyphs drawn into the pixels in the graphics
// modes. Every mode keeps its cells, so what was printed can be read back as text.
#include <algorithm>

#include "platform/display/vga.h"

namespace velm {

namespace {

constexpr uint8_t kTextAttribute = 0x07;      // light grey on black
constexpr uint8_t kGraphicsAttribute = 0x0F;  // white on black
constexpr uint16_t kBlank = ' ';

// Packs a cell the way Render takes it apart: 'A' (0x41) with attribute 0x07 becomes 0x0741.
uint16_t Cell(uint8_t code, uint8_t attribute) {
  return static_cast<uint16_t>(code | (attribute << 8));
}

}  // namespace

// Screen height over cell height: 480 / 16 gives 30 rows in mode 12, while 200 / 8 in mode 13
// gives the same 25 as text mode.
int Vga::TextRows() const {
  return mode_ == 12 ? 30 : kTextRows;
}

int Vga::TextColumns() const {
  return mode_ == 13 ? 40 : kTextColumns;
}

// Sizes the grid as well as blanking it, so mode_ must already hold the new mode when this runs.
void Vga::ClearTextCells() {
  const uint8_t attribute = Graphics() ? kGraphicsAttribute : kTextAttribute;
  textCells_.assign(static_cast<size_t>(TextRows() * TextColumns()), Cell(kBlank, attribute));
}

void Vga::SetTextCursor(int row, int col, std::optional<bool> shown, int first, int last) {
  cursorRow_ = std::clamp(row, 1, TextRows());
  cursorCol_ = std::clamp(col, 1, TextColumns());
  // A wrap still owed belongs to the old position; kept, it would push the next character off the
  // row just asked for.
  wrapPending_ = false;
  if (shown.has_value()) cursorShown_ = *shown;
  if (first >= 0) cursorFirst_ = first & 0x1F;
  if (last >= 0) cursorLast_ = last & 0x1F;
  ++changes_;
}

// Neither row nor col is checked here: both count from 1 and must lie inside the grid, which the
// clamping in SetTextCursor and the wrapping in PrintText keep true.
void Vga::PutCell(int row, int col, uint8_t code) {
  const uint8_t attribute = Graphics() ? kGraphicsAttribute : kTextAttribute;
  textCells_[static_cast<size_t>((row - 1) * TextColumns() + (col - 1))] = Cell(code, attribute);
  ++changes_;
  if (!Graphics()) return;
  const int cellHeight = mode_ == 13 ? 8 : 16;
  const int left = (col - 1) * 8;
  const int top = (row - 1) * cellHeight;
  for (int r = 0; r < cellHeight; ++r) {
    const uint8_t bits = mode_ == 13 ? RomFontGlyph(code, r) : CellFontGlyph(code, r);
    uint8_t* pixel = Row(top + r) + left;
    for (int b = 0; b < 8; ++b) {
      // Clear bits are written too, so a new character fully replaces the pixels of the one before
      // it.
      pixel[b] = ((bits >> (7 - b)) & 1) != 0 ? kGraphicsAttribute : 0;
    }
  }
}

void Vga::ScrollUp() {
  const auto columns = static_cast<size_t>(TextColumns());
  std::copy(textCells_.begin() + static_cast<std::ptrdiff_t>(columns), textCells_.end(),
            textCells_.begin());
  const uint8_t attribute = Graphics() ? kGraphicsAttribute : kTextAttribute;
  std::fill(textCells_.end() - static_cast<std::ptrdiff_t>(columns), textCells_.end(),
            Cell(kBlank, attribute));
  if (Graphics()) {
    const int cellHeight = mode_ == 13 ? 8 : 16;
    // One text row in pixels: 8 * 320 = 2560 bytes in mode 13, 16 * 640 = 10240 in mode 12.
    const size_t shift = static_cast<size_t>(cellHeight) * static_cast<size_t>(width_);
    std::copy(pixels_.begin() + static_cast<std::ptrdiff_t>(shift), pixels_.end(), pixels_.begin());
    std::fill(pixels_.end() - static_cast<std::ptrdiff_t>(shift), pixels_.end(), uint8_t{0});
  }
  ++changes_;
}

void Vga::NextLine() {
  wrapPending_ = false;
  cursorCol_ = 1;
  if (cursorRow_ < TextRows()) {
    ++cursorRow_;
  } else {
    ScrollUp();
  }
}

void Vga::PrintText(std::string_view text, bool endLine) {
  for (const char ch : text) {
    const auto code = static_cast<uint8_t>(ch);
    switch (code) {
      case '\n':
        NextLine();
        continue;
      case '\r':
        cursorCol_ = 1;
        wrapPending_ = false;
        continue;
      case '\b':
        // With a wrap pending the cursor still stands on the last cell written, so backspace only
        // cancels the wrap and stays in that column.
        if (cursorCol_ > 1 && !wrapPending_) --cursorCol_;
        wrapPending_ = false;
        continue;
      case '\t': {
        // Blanks up to the next tab stop (every 8 columns), as the console writes them.
        if (wrapPending_) NextLine();
        // From column 10 the stop is (9 / 8 + 1) * 8 + 1 = 17, so columns 10 to 16 are blanked;
        // from column 73 it is 81, one past an 80-column row, and the loop ends through the
        // pending wrap.
        const int stop = std::min(((cursorCol_ - 1) / 8 + 1) * 8 + 1, TextColumns() + 1);
        do {
          PutCell(cursorRow_, cursorCol_, ' ');
          if (cursorCol_ == TextColumns()) {
            wrapPending_ = true;
            break;
          }
          ++cursorCol_;
        } while (cursorCol_ < stop);
        continue;
      }
      default:
        break;
    }
    if (wrapPending_) NextLine();
    PutCell(cursorRow_, cursorCol_, code);
    if (cursorCol_ == TextColumns()) {
      wrapPending_ = true;
    } else {
      ++cursorCol_;
    }
  }
  if (endLine) NextLine();
}

// The row comes back at full width with its trailing blanks; a row outside the grid gives an empty
// string.
std::string Vga::TextRow(int row) const {
  if (row < 1 || row > TextRows()) return "";
  const auto columns = static_cast<size_t>(TextColumns());
  std::string text(columns, ' ');
  const size_t start = static_cast<size_t>(row - 1) * columns;
  for (size_t i = 0; i < columns; ++i) {
    text[i] = static_cast<char>(textCells_[start + i] & 0xFF);
  }
  return text;
}

}  // namespace velm
