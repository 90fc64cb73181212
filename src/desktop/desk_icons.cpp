/*
 * Draws one desk entry as an icon: the picture file is picked by extension, and the label goes on
 * a filled box beneath it. The shell's iconX and iconY carry the position from one call to the
 * next, so icons land in the order of the calls. The mouse pointer is hidden while the drawing
 * goes on.
 */
#include "desktop/desk_icons.h"

#include <cstdint>

#include "desktop/font_text.h"
#include "desktop/icon_layout.h"
#include "desktop/picture_reader.h"
#include "shell/directory_path.h"
#include "shell/mouse_access.h"
#include "shell/shell.h"

namespace velm {

namespace {

constexpr int16_t kLabelOffset = 33;
constexpr int16_t kLabelShift = 16;
constexpr int kOtherPictureLine = 5;
constexpr int kProgramPictureLine = 8;

std::string_view Field(std::string_view entry, size_t start, size_t length) {
  // Without this test substr would throw for an entry shorter than the field's start column.
  if (start >= entry.size()) return {};
  std::string_view field = entry.substr(start, length);
  const size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = field.find_last_not_of(' ');
  return field.substr(first, last - first + 1);
}

}  // namespace

std::string DeskIconLabel(std::string_view entry) {
  // The dot stays even when the extension is blank, so "README" alone becomes "README.".
  return std::string(Field(entry, 0, 8)) + "." + std::string(Field(entry, 8, 4));
}

void DrawDeskIcon(Shell& shell, int k) {
  if (k < 0 || k >= kDeskEntries) return;
  MouseHide(shell);
  std::string picture = CurrentDirPath(shell) + "\\gfx\\" + shell.ConfigLines[kOtherPictureLine];
  // The previous call may have left iconY past the break, so the wrap to a new column comes before
  // drawing.
  if (shell.iconY > kIconColumnBreak) {
    shell.iconY = kIconFirstY;
    shell.iconX = static_cast<int16_t>(shell.iconX + kIconColumnStep);
  }
  const std::string& entry = shell.DeskEntries[static_cast<size_t>(k)];
  const std::string_view extension = Field(entry, 8, 4);
  const std::string label = DeskIconLabel(entry);
  if (extension == "EXE" || extension == "COM") {
    picture = CurrentDirPath(shell) + "\\gfx\\" + shell.ConfigLines[kProgramPictureLine];
  }
  DrawPictureFile(shell, shell.iconX, shell.iconY, picture);
  const int n = static_cast<int>(label.size());
  // With iconX 100 and a 10-character label, lx is 100 - 16 - 5 = 79 and the box spans 85 to 165.
  const int16_t lx = static_cast<int16_t>(shell.iconX - kLabelShift - n / 2);
  const int16_t ly = static_cast<int16_t>(shell.iconY + kLabelOffset);
  shell.pc.vga.FillBox(lx + 6, ly, lx + 6 + 8 * n, ly + 7, 0);
  DrawFontText(shell, lx, ly, label, 15, 0);
  shell.iconY = static_cast<int16_t>(shell.iconY + kIconRowStep);
  MouseShow(shell);
}

}  // namespace velm
