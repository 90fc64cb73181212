#include "windows/window_table.h"

#include <algorithm>
#include <string>

#include "desktop/font_text.h"
#include "shell/mouse_access.h"
#include "shell/shell.h"
#include "shell/trace_log.h"
#include "windows/screen_save.h"
#include "windows/stacking.h"
#include "windows/window_images.h"

namespace velm {

namespace {

constexpr int kMostWindows = kWindowEntries - 1;
constexpr int kCascadeStep = 50;
constexpr int kScreenRight = 639;
constexpr int kScreenBottom = 479;
// The largest rectangle the image buffers are sized for: 321 x 201 pixels.
constexpr int kLargestWidth = 320;
constexpr int kLargestHeight = 200;

constexpr int kBlack = 0;
constexpr int kGrey = 7;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

bool IsWindow(int n) {
  return n >= 1 && n <= kMostWindows;
}

// Right and bottom limit, then the left and top edge: a window always lies on the screen, so its
// pictures hold what is under it and it can be reached with the pointer.
int16_t Placed(int position, int size, int limit) {
  if (limit - size < position) position = limit - size;
  return static_cast<int16_t>(std::max(position, 0));
}

int ClampedWidth(int width) {
  return std::clamp(width, 0, kLargestWidth);
}
int ClampedHeight(int height) {
  return std::clamp(height, 0, kLargestHeight);
}

void OpenWindow(Shell& shell, int16_t kind, int16_t& x, int16_t& y, int16_t width, int16_t height,
                std::string_view title) {
  // The view of the 320 x 200 mode shows one window alone; a new one belongs on the desktop.
  if (shell.FullScreenView == 1) ToggleFullScreenView(shell);
  MouseHide(shell);
  const int count = shell.WindowCount + 1;
  int n = 0;
  if (count <= kMostWindows) {
    for (int i = 1; i <= count; ++i) {
      if (shell.Window(i)->scriptSlot == 0) {
        n = i;
        break;
      }
    }
  }
  if (n == 0) {
    // The table is full: no window, nothing counted.
    TraceEvent(shell, [] { return std::string("open window refused: five windows are open"); });
    MouseShow(shell);
    return;
  }
  shell.WindowCount = static_cast<int16_t>(count);
  shell.ActiveWindow = static_cast<int16_t>(n);
  WindowSlot& entry = *shell.Window(n);
  entry.scriptSlot = shell.CurrentSlot;
  const ScriptSlot* owner = shell.Script(shell.CurrentSlot);
  entry.scriptLoad = owner != nullptr ? owner->load : 0;
  entry.kind = kind;

  const int w = ClampedWidth(width);
  const int h = ClampedHeight(height);
  const int shift = kCascadeStep * (count - 1);
  const WindowPlace place = PlacedWindow(x + shift, y + shift, width, height);
  x = place.x;
  y = place.y;

  Pc& pc = shell.pc;
  const size_t words = ImageBufferWords(pc.vga, w + 1, h + 1, kWindowImageWords);
  const size_t bytes = pc.vga.ImageBytes(w + 1, h + 1);
  shell.BackImage.assign(words, 0);
  shell.FrontImage.assign(words, 0);
  pc.vga.CaptureRect(x, y, x + w, y + h, shell.BackImage);
  pc.SaveImageFile(BackImagePath(shell, n), shell.BackImage, bytes);
  DrawWindowFrame(shell, static_cast<int16_t>(n), x, y, static_cast<int16_t>(x + w),
                  static_cast<int16_t>(y + h), kGrey, title, kind);
  pc.vga.CaptureRect(x, y, x + w, y + h, shell.FrontImage);
  pc.SaveImageFile(FrontImagePath(shell, n), shell.FrontImage, bytes);
  ShrinkWindowImages(shell);
  MouseShow(shell);
  TraceEvent(shell, [&] {
    return "open window " + std::to_string(n) + " kind " + std::to_string(kind) + " at (" +
           std::to_string(x) + "," + std::to_string(y) + ") for slot " +
           std::to_string(entry.scriptSlot) + ": " + std::string(title);
  });
}

void CloseWindow(Shell& shell) {
  if (shell.WindowCount == 0) return;
  if (shell.FullScreenView == 1) ToggleFullScreenView(shell);
  // No window is active (a script without a window ended): there is nothing to take away, and
  // the desktop has no back image.
  if (!IsWindow(shell.ActiveWindow) || shell.ActiveWindow > shell.WindowCount) return;
  // Only the top window's back image shows what is under it; a lower one goes to the top first,
  // so no window above it is painted over and none is left past the count.
  if (shell.ActiveWindow < shell.WindowCount && IsWindow(shell.WindowCount)) {
    BringWindowToFront(shell);
    shell.ActiveWindow = shell.WindowCount;
  }
  MouseHide(shell);
  const int n = shell.ActiveWindow;
  WindowSlot& closing = *shell.Window(n);
  TraceEvent(shell, [&] {
    return "close window " + std::to_string(n) + " of slot " + std::to_string(closing.scriptSlot);
  });
  GrowWindowImages(shell, n);
  PutWindowImage(shell, n, BackImagePath(shell, n), shell.BackImage);
  closing.scriptSlot = 0;
  --shell.WindowCount;
  --shell.ActiveWindow;
  ShrinkWindowImages(shell);
  MouseShow(shell);
}

}  // namespace

void HandleWindowEvent(Shell& shell, std::string_view event, int16_t kind, int16_t& x, int16_t& y,
                       int16_t width, int16_t height, std::string_view title) {
  if (event == "open") {
    OpenWindow(shell, kind, x, y, width, height, title);
  } else if (event == "close") {
    CloseWindow(shell);
  }
}

WindowPlace PlacedWindow(int x, int y, int16_t width, int16_t height) {
  return {Placed(x, ClampedWidth(width), kScreenRight),
          Placed(y, ClampedHeight(height), kScreenBottom)};
}

TextClip WindowTextArea(const WindowSlot& w) {
  return {w.x + 4, w.y + 24, w.x + w.width - 4, w.y + w.height - 4};
}

TextClip WindowRectangle(const WindowSlot& w) {
  return {w.x, w.y, w.x + w.width, w.y + w.height};
}

void CloseActiveWindow(Shell& shell) {
  int16_t x = 0;
  int16_t y = 0;
  HandleWindowEvent(shell, "close", 0, x, y, 0, 0, "");
}

void DrawWindowFrame(Shell& shell, int16_t index, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                     int16_t colour, std::string_view title, int16_t kind) {
  WindowSlot* found = shell.Window(index);
  if (found == nullptr) return;
  WindowSlot& entry = *found;
  MouseHide(shell);
  // Slot 0 is no script: only a real owner has a prompt to clear.
  if (ScriptSlot* owner = shell.Script(entry.scriptSlot)) owner->inputActive = 0;
  entry.x = x1;
  entry.y = y1;
  entry.width = static_cast<int16_t>(x2 - x1);
  entry.height = static_cast<int16_t>(y2 - y1);
  entry.title = std::string(title);

  Vga& vga = shell.pc.vga;
  vga.FillBox(x1, y1, x2, y2, colour);
  vga.DrawBox(x1 + 1, y1 + 1, x2 - 1, y2 - 1, colour + 1);
  vga.DrawLine(x1 + 1, y1 + 1, x1 + 1, y2 - 1, kWhite);
  vga.DrawLine(x1 + 1, y1 + 1, x2 - 1, y1 + 1, kWhite);
  // The title bar, sunken: black outline, right and bottom sides white.
  vga.FillBox(x1 + 4, y1 + 4, x2 - 4, y1 + 22, kYellow);
  vga.DrawBox(x1 + 4, y1 + 4, x2 - 3, y1 + 23, kBlack);
  vga.DrawLine(x2 - 3, y1 + 4, x2 - 3, y1 + 22, kWhite);
  vga.DrawLine(x1 + 4, y1 + 23, x2 - 3, y1 + 23, kWhite);
  // Grey shadow two pixels down and right, then the black title, both kept to the bar's face:
  // the back image covers only the window, so a long title must not reach past it.
  const TextClip bar{x1 + 4, y1 + 4, x2 - 4, y1 + 22};
  DrawFontTextClipped(shell, static_cast<int16_t>(x1 + 8), static_cast<int16_t>(y1 + 11), title,
                      kGrey, bar);
  DrawFontTextClipped(shell, static_cast<int16_t>(x1 + 6), static_cast<int16_t>(y1 + 9), title,
                      kBlack, bar);
  if (kind == 0) {
    const TextClip area = WindowTextArea(entry);
    vga.FillBox(area.left, area.top, area.right, area.bottom, kBlack);
    entry.textX = 2;
    entry.textY = 25;
  } else if (kind == 2) {
    vga.FillBox(x1, y1, x2, y2, kBlack);
  }
  MouseShow(shell);
}

int16_t WindowOwner(const Shell& shell, int n) {
  if (!IsWindow(n)) return 0;
  const WindowSlot& w = *shell.Window(n);
  const ScriptSlot* owner = shell.Script(w.scriptSlot);
  if (owner == nullptr) return 0;
  return owner->lineCount != 0 && owner->load == w.scriptLoad ? w.scriptSlot : int16_t{0};
}

int TopWindowOf(const Shell& shell, int slot) {
  if (shell.Script(slot) == nullptr) return 0;
  for (int n = std::min<int>(shell.WindowCount, kMostWindows); n >= 1; --n) {
    if (WindowOwner(shell, n) == slot) return n;
  }
  return 0;
}

void SelectTopWindowSearch(Shell& shell) {
  for (int n = shell.WindowCount; n >= 1; --n) {
    const WindowSlot* w = shell.Window(n);
    if (w != nullptr && w->scriptSlot != 0) {
      shell.ActiveWindow = static_cast<int16_t>(n);
      return;
    }
  }
}

void SelectTopWindow(Shell& shell) {
  SelectTopWindowSearch(shell);
  // A window whose script has ended runs nothing: its slot may hold another script by now.
  shell.CurrentSlot = WindowOwner(shell, shell.ActiveWindow);
}

}  // namespace velm
