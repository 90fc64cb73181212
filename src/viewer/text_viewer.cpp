#include "viewer/text_viewer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "desktop/desk_entry.h"
#include "platform/dos/dos.h"
#include "platform/program_end.h"
#include "shell/directory_path.h"
#include "shell/mouse_access.h"
#include "shell/shell.h"
#include "windows/screen_save.h"

namespace velm {

namespace {

constexpr int kViewerFile = 1;
constexpr int kLines = 61;  // indexes 0 to 60
constexpr int kShownRows = 21;
constexpr int kFirstTextRow = 5;
constexpr int kHelpRow = 28;
constexpr int16_t kLastTop = 20;
constexpr size_t kRowBlanks = 56;
constexpr int kColumns = 80;  // a text row of the screen
constexpr int kTabStop = 8;   // the console's tab stops
// What the viewer reads of a file at most: its 61 lines each as long as the DOS layer reads a
// line. Every file with lines of a real length reads as it would whole; a file of one huge
// line, or none, costs no more than this.
constexpr int64_t kReadBudget = kLines * (static_cast<int64_t>(Dos::kMaxLineLength) + 2);

using ViewerLines = std::array<std::string, kLines>;

// Reads up to 61 lines, each no more than a text row can show; the rest of a line is passed
// over within the read budget. A line whose end lies beyond the budget is the last one read.
// An empty file gives none. A file that cannot be read gives its DOS message as the only line,
// so the viewer shows why instead of ending the shell.
void ReadLines(Dos& dos, const std::string& path, ViewerLines& lines) {
  try {
    dos.OpenInput(kViewerFile, path);
    for (size_t index = 0; index < lines.size() && !dos.Eof(kViewerFile); ++index) {
      const int64_t left = kReadBudget - dos.Position(kViewerFile);
      if (left <= 0) break;
      LinePiece piece = dos.ReadLinePiece(kViewerFile, kColumns, static_cast<size_t>(left));
      lines[index] = std::move(piece.text);
      if (!piece.ended) break;
    }
    dos.Close(kViewerFile);
  } catch (const DosError& error) {
    lines = ViewerLines{};
    lines[0] = error.what();
    dos.Close(kViewerFile);
  }
}

// The part of a line that fits in one text row, and the most columns it reaches: tabs go to the
// next stop, a backspace steps back, as the console prints them; the rest would wrap onto the
// rows below.
struct RowFit {
  std::string_view part;
  int widest = 0;
};

RowFit FitRow(std::string_view line) {
  int column = 0;  // columns taken; kColumns: the next character would wrap
  int widest = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\t') {
      if (column >= kColumns) return {line.substr(0, i), widest};
      column = std::min((column / kTabStop + 1) * kTabStop, kColumns);
    } else if (line[i] == '\b') {
      if (column > 0) --column;  // also out of a pending wrap at the last column
    } else {
      if (column >= kColumns) return {line.substr(0, i), widest};
      ++column;
    }
    widest = std::max(widest, column);
  }
  return {line, widest};
}

std::string_view RowPart(std::string_view line) {
  return FitRow(line).part;
}

const std::string& Line(const ViewerLines& lines, int index) {
  static const std::string kNone;
  if (index < 0 || index >= kLines) return kNone;
  return lines[static_cast<size_t>(index)];
}

// Blanks over the line that stood in the row, one at a time, then the new line. The blanks
// cover its length and also the columns its tabs reached, which can be more.
void Redraw(Vga& vga, const ViewerLines& lines, int16_t top, int previousOffset) {
  for (int r = 0; r < kShownRows; ++r) {
    vga.SetTextCursor(r + kFirstTextRow, 1);
    const std::string& old = Line(lines, top + r + previousOffset);
    const size_t n = std::max(old.size(), static_cast<size_t>(FitRow(old).widest));
    for (size_t b = 0; b <= n; ++b) vga.PrintText(" ", false);
    vga.SetTextCursor(r + kFirstTextRow, 1);
    vga.PrintText(RowPart(Line(lines, top + r)), true);
  }
}

}  // namespace

void ShowTextViewer(Shell& shell, std::string_view entry) {
  Pc& pc = shell.pc;
  Vga& vga = pc.vga;
  MouseHide(shell);
  SaveScreen(shell);
  pc.dos.CloseAll();

  const std::string path = DeskEntryPath(shell, entry);
  ViewerLines lines{};
  ReadLines(pc.dos, path, lines);

  vga.ClearScreen();
  vga.PrintText("Vantorel 0.0.1             by                   tessamorvine", true);
  vga.PrintText("", true);
  vga.PrintText("file : " + path, true);
  vga.SetTextCursor(kHelpRow, 1);
  vga.PrintText("arrows keys up/down scroll text       escape key to quit", true);
  for (int r = 0; r < kShownRows; ++r) {
    vga.SetTextCursor(r + kFirstTextRow, 1);
    vga.PrintText(std::string(kRowBlanks, ' '), true);
    vga.SetTextCursor(r + kFirstTextRow, 1);
    vga.PrintText(RowPart(lines[static_cast<size_t>(r)]), true);
  }

  int16_t top = 0;
  for (;;) {
    // Presses given to the viewer are its own, as its keys are: it has no use for them, and the
    // desktop it covers must not take them once it has closed.
    pc.MouseStatus();
    const std::string key = pc.ReadKey();
    if (key == std::string{'\0', static_cast<char>(72)}) {
      top = std::clamp<int16_t>(static_cast<int16_t>(top - 1), 0, kLastTop);
      Redraw(vga, lines, top, +1);
    } else if (key == std::string{'\0', static_cast<char>(80)}) {
      top = std::clamp<int16_t>(static_cast<int16_t>(top + 1), 0, kLastTop);
      Redraw(vga, lines, top, -1);
    } else if (key == "\x1b") {
      break;
    }
  }

  RestoreScreen(shell);
  MouseShow(shell);
  shell.idleStart = pc.TimerSeconds();
}

}  // namespace velm
