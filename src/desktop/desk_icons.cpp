/*
 * Draws one desk icon per call, picture first and label below it. The position lives in
 * shell.iconX and shell.iconY and carries over between calls, so the order of calls decides where
 * each icon stands.
 */
#include "desktop/desk_icons.h"

#include <cstdint>

#include "desktop/desk_entry.h"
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

}  // namespace

void DrawDeskIcon(Shell& shell, int k) {
  if (k < 0 || k >= kDeskEntries) return;
  MouseHide(shell);
  std::string picture =
      CurrentDirPath(shell) + "\\gfx\\" + shell.ConfigLines[config_line::kFilePicture];
  // The break is tested before drawing: after the row at y 360 the position is 420, so the next
  // icon starts at y 0, 120 pixels further right.
  if (shell.iconY > kIconColumnBreak) {
    shell.iconY = kIconFirstY;
    shell.iconX = static_cast<int16_t>(shell.iconX + kIconColumnStep);
  }
  const DeskEntry entry = ReadDeskEntry(shell.DeskEntries[static_cast<size_t>(k)]);
  const std::string label = entry.FileName();
  if (entry.IsProgram()) {
    picture = CurrentDirPath(shell) + "\\gfx\\" + shell.ConfigLines[config_line::kProgramPicture];
  }
  DrawPictureFile(shell, shell.iconX, shell.iconY, picture);
  const int n = static_cast<int>(label.size());
  const int16_t lx = static_cast<int16_t>(shell.iconX - kLabelShift - n / 2);
  const int16_t ly = static_cast<int16_t>(shell.iconY + kLabelOffset);
  // Glyphs set only their own pixels, so the old background is cleared first. With lx 10 and 8
  // characters the box spans 16 to 80 and the glyphs 17 to 80.
  shell.pc.vga.FillBox(lx + 6, ly, lx + 6 + 8 * n, ly + 7, 0);
  DrawFontText(shell, lx, ly, label, 15, 0);
  shell.iconY = static_cast<int16_t>(shell.iconY + kIconRowStep);
  MouseShow(shell);
}

}  // namespace velm
