#pragma once
// The emulated VGA: modes 0 (text 80x25), 12h (640x480x16) and 13h (320x200x256), the attribute
// palette and the 256-entry DAC, text cells with a cursor, and the drawing primitives with the
// classic BASIC semantics. Pixels are kept one byte each (the colour number); the planar layout
// of mode 12h appears only in image buffers.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

// An image buffer of 16-bit words as GET/PUT use it: width word, height word, then the rows.
using ImageBuffer = std::vector<uint16_t>;

enum class PutMode { Replace, Xor };

struct RgbFrame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row after row
};

class Vga {
 public:
  static constexpr int kTextColumns = 80;
  static constexpr int kTextRows = 25;

  Vga();

  // 0, 12 or 13 (any other value is taken as 12); clears the screen, homes the cursor and loads
  // the mode's default palette. The cursor is shown (scan lines 6-7) in text mode only.
  void SetScreenMode(int mode);
  int Mode() const { return mode_; }
  int Width() const { return width_; }    // pixels (text mode: 80 columns)
  int Height() const { return height_; }  // pixels (text mode: 25 rows)
  // Bumped by every SetScreenMode; lets the mouse driver drop a saved block of an old mode.
  uint64_t ModeGeneration() const { return modeGeneration_; }

  void ClearScreen();

  // Colours keep the low 4 bits (16-colour modes) or 8 bits (mode 13h), as the hardware does.
  // Everything clips at the screen edge; text mode has no pixels at all.
  void DrawPixel(int x, int y, int colour);
  int ReadPixel(int x, int y) const;  // -1 off the screen
  // DrawPixel(x + i, y, colours[i]) for i from 0 to count - 1, in one call.
  void DrawPixels(int x, int y, const uint8_t* colours, int count);
  void DrawLine(int x1, int y1, int x2, int y2, int colour);
  void DrawBox(int x1, int y1, int x2, int y2, int colour);
  void FillBox(int x1, int y1, int x2, int y2, int colour);
  void DrawCircle(int x, int y, int radius, int colour);
  void FloodFill(int x, int y, int borderColour);

  // Words an image of w x h pixels takes in the current mode, header included.
  size_t ImageWords(int w, int h) const;
  size_t ImageBytes(int w, int h) const;
  // Captures the rectangle (either corner order) into image, which must already hold
  // ImageWords() words; false (and nothing written) when it does not. Off-screen pixels read 0.
  bool CaptureRect(int x1, int y1, int x2, int y2, ImageBuffer& image) const;
  // Puts an image with its top-left at (x, y); off-screen parts are clipped. False when the
  // header does not fit the buffer's length (nothing is read past its end).
  // Text mode uses the 16-colour layout: captures read 0, puts draw nothing.
  bool PutImage(int x, int y, const ImageBuffer& image, PutMode how);

  // Attribute a (0-15; mode 13h: 0-255) to red + 256 * green + 65536 * blue, 0-63 each: sets
  // the DAC entry the attribute shows. Other attributes are ignored; components keep 6 bits.
  void SetPalette(int attribute, int32_t value);
  void ResetPalette();
  void OutPort(uint16_t port, uint8_t value);
  uint8_t InPort(uint16_t port);  // 3C9h reads; 3DAh is answered by Pc (it needs the clock)
  std::array<uint8_t, 3> Dac(int index) const;  // {0, 0, 0} outside 0-255
  int Attribute(int index) const;  // the DAC entry attribute `index` shows; -1 when none

  // Text: rows and columns from 1 (clamped to the grid). Graphics modes use cells of 8x16
  // (mode 12h, 30 rows) and 8x8 (mode 13h, 25 rows, 40 columns). first/last < 0 keep the
  // cursor's scan lines; lines 0-7 are taken in 8-line units and stretched to the 16-line cell.
  void SetTextCursor(int row, int col, std::optional<bool> shown = std::nullopt, int first = -1,
                     int last = -1);
  int CursorRow() const { return cursorRow_; }
  int CursorCol() const { return cursorCol_; }
  bool CursorShown() const { return cursorShown_; }
  int TextRows() const;
  int TextColumns() const;
  // Writes at the cursor (colour 15 on 0 in graphics modes, 7 on 0 in text mode), wrapping at
  // the last column and scrolling at the last row; endLine moves to the next row. A text that
  // ends in the last column moves on only with what follows, so it does not leave an empty row
  // before a line end and does not scroll by itself. CR, LF, tab and backspace move the cursor
  // as the console does; every other code is drawn.
  void PrintText(std::string_view text, bool endLine);
  // The characters of text row `row` (from 1), as far as they are known (text mode cells, or
  // what PrintText wrote in a graphics mode).
  std::string TextRow(int row) const;

  // 8x8 font, bit 7 leftmost: every code of code page 437 (symbols 1-31, ASCII, accented
  // letters, lines and blocks 176-223, Greek and mathematical signs); 0, 32 and 255 are blank.
  // 0 outside 0-255/0-7.
  static uint8_t RomFontGlyph(int code, int row);
  static uint8_t CellFontGlyph(int code, int row);  // 8x16 font for mode 12h and text mode

  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Counts every change of video memory, the palette or the DAC: a front end redraws when it
  // moved.
  uint64_t ChangeCount() const { return changes_; }

  // What the screen shows, through the attribute palette and the DAC. Text mode renders at
  // 640x400 (8x16 cells).
  void Render(RgbFrame& frame) const;

 private:
  bool Graphics() const { return mode_ != 0; }
  // Colour numbers wrap to the mode's range as the hardware keeps only the low bits.
  uint8_t ColourMask() const { return mode_ == 13 ? 0xFF : 0x0F; }
  uint8_t Reduce(int colour) const { return static_cast<uint8_t>(colour & ColourMask()); }
  uint8_t* Row(int y) {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }
  const uint8_t* Row(int y) const {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }
  // Fills x1..x2 of row y (already clipped).
  void Span(int x1, int x2, int y, uint8_t colour);
  void LoadDefaultPalette();
  // Rows 1 to TextRows() of cells: blank, and (graphics modes) their pixels too.
  void ClearTextCells();
  void PutCell(int row, int col, uint8_t code);
  void NextLine();
  void ScrollUp();
  // Box drawing, shades and blocks (codes 176-223) for cells of 8 x height pixels.
  static uint8_t BoxGlyph(int code, int row, int height);

  int mode_ = 0;
  int width_ = kTextColumns;
  int height_ = kTextRows;
  uint64_t modeGeneration_ = 0;
  uint64_t changes_ = 0;
  std::vector<uint8_t> pixels_;      // graphics modes: one colour number per pixel
  std::vector<uint16_t> textCells_;  // char | attribute << 8, for text mode and text rows
  std::array<uint8_t, 16> attributes_{};
  std::array<std::array<uint8_t, 3>, 256> dac_{};
  int dacWriteIndex_ = 0;
  int dacWriteComponent_ = 0;
  int dacReadIndex_ = 0;
  int dacReadComponent_ = 0;
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  bool cursorShown_ = false;
  int cursorFirst_ = 0;
  int cursorLast_ = 7;
  // The last column was just written: the next character (or line end) moves on first, so a
  // line that exactly fills the row does not leave an empty row behind.
  bool wrapPending_ = false;
};

}  // namespace velm
