#include "windows/pointer_dispatch.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "desktop/desk_entry.h"
#include "desktop/icon_layout.h"
#include "script/launcher.h"
#include "script/slot_freeing.h"
#include "shell/directory_path.h"
#include "shell/mouse_access.h"
#include "shell/shell.h"
#include "shell/timing.h"
#include "viewer/text_viewer.h"
#include "windows/stacking.h"
#include "windows/window_images.h"
#include "windows/window_table.h"

namespace velm {

namespace {

constexpr float kPressWait = 0.3f;
constexpr int16_t kLeft = 1;
constexpr int16_t kRight = 2;

// A window's title bar reaches 25 pixels down from its top edge; the body lies below it.
constexpr int kTitleDepth = 25;

// The highest window index a search may look at: WindowCount, held inside the table.
int TopIndex(const Shell& shell) {
  return std::clamp<int>(shell.WindowCount, 0, kWindowEntries - 1);
}

int IconHit(const Shell& shell, int x, int y) {
  const int entries = std::min<int>(shell.deskCount, kDeskEntries - 1);
  for (int r = 1; r <= kIconRows; ++r) {
    const int top = kIconFirstY + (r - 1) * kIconRowStep;
    if (!(top < y && y < top + kIconHitSize)) continue;
    for (int c = 0; c < kIconHitColumns; ++c) {
      const int left = kIconFirstX + c * kIconColumnStep;
      const int entry = r + c * kIconRows;
      if (left < x && x < left + kIconHitSize && entry <= entries) return entry;
    }
  }
  return 0;
}

// The topmost window whose rectangle, frame included, holds the point; 0 for none. It takes the
// press: its frame and body cover the windows and the icons under it.
int WindowUnder(const Shell& shell, int x, int y) {
  for (int n = TopIndex(shell); n >= 1; --n) {
    const WindowSlot& w = *shell.Window(n);
    if (w.x <= x && x <= w.x + w.width && w.y <= y && y <= w.y + w.height) return n;
  }
  return 0;
}

enum class Part { None, TitleBar, Body };

// What of the topmost window under the point the press is on, strictly inside its rectangle:
// the first 25 rows are the title bar, the rows below 25 the body. Its frame and row 25 are
// neither, but they still cover what lies under them.
Part PartUnder(const Shell& shell, int n, int x, int y) {
  const WindowSlot* found = n == 0 ? nullptr : shell.Window(n);
  if (found == nullptr) return Part::None;
  const WindowSlot& w = *found;
  if (!(w.x < x && x < w.x + w.width)) return Part::None;
  if (w.y < y && y < w.y + kTitleDepth) return Part::TitleBar;
  if (w.y + kTitleDepth < y && y < w.y + w.height) return Part::Body;
  return Part::None;
}

void Deactivate(Shell& shell) {
  shell.ActiveWindow = 0;
  shell.CurrentSlot = 0;
}

// B goes to the top entry, which then is the active window with its script current. A window
// whose script has ended runs nothing when chosen.
void Activate(Shell& shell, int b) {
  shell.ActiveWindow = static_cast<int16_t>(b);
  shell.CurrentSlot = WindowOwner(shell, b);
  BringWindowToFront(shell);
  shell.ActiveWindow = static_cast<int16_t>(TopIndex(shell));
  shell.CurrentSlot = WindowOwner(shell, shell.ActiveWindow);
}

// Sticky drag of window w: it follows the pointer from the press until the next press.
void Drag(Shell& shell, int w, int16_t& x, int16_t& y, int16_t& buttons) {
  WindowSlot* dragged = w == 0 ? nullptr : shell.Window(w);
  if (dragged == nullptr) return;
  Pc& pc = shell.pc;
  WindowSlot& win = *dragged;
  GrowWindowImages(shell, w);
  MouseHide(shell);
  CaptureWindow(shell, w, shell.FrontImage);
  pc.LoadImageFile(BackImagePath(shell, w), shell.BackImage);
  MouseStatus(shell, x, y, buttons);
  int16_t lastX = x;
  int16_t lastY = y;
  const auto follow = [&] {
    if (x == lastX && y == lastY) return;
    pc.vga.PutImage(win.x, win.y, shell.BackImage, PutMode::Replace);
    int nx = std::max(0, win.x + (x - lastX));
    int ny = std::max(0, win.y + (y - lastY));
    if (shell.screenMode == 12) {
      nx = std::min(nx, 639 - win.width);
      ny = std::min(ny, 479 - win.height);
    }
    win.x = static_cast<int16_t>(nx);
    win.y = static_cast<int16_t>(ny);
    lastX = x;
    lastY = y;
    CaptureWindow(shell, w, shell.BackImage);
  };
  WaitMoreThan(shell, kPressWait);
  do {
    pc.vga.PutImage(win.x, win.y, shell.FrontImage, PutMode::Xor);
    MouseStatus(shell, x, y, buttons);
    follow();
    // A press anywhere in the wait puts the window down, where the pointer was at the press: one
    // read before it would miss a click shorter than the wait.
    WaitMoreThan(pc, kPressWait, [&] {
      if (buttons == 0) MouseStatus(shell, x, y, buttons);
    });
  } while (buttons == 0);
  follow();
  shell.idleStart = pc.TimerSeconds();
  SaveWindowImage(shell, w, BackImagePath(shell, w), shell.BackImage);
  pc.vga.PutImage(win.x, win.y, shell.FrontImage, PutMode::Replace);
  ShrinkWindowImages(shell);
  MouseShow(shell);
  SelectTopWindow(shell);
}

void LeftPress(Shell& shell, int16_t& x, int16_t& y, int16_t& buttons) {
  const int under = WindowUnder(shell, x, y);
  if (shell.ActiveWindow == 0) {
    const int entry = under == 0 ? IconHit(shell, x, y) : 0;
    if (entry != 0) {
      // The icons show the desk as it was listed: a file gone since (deleted by a script or on
      // the host) is passed over, where opening it would end velm with "File not found".
      const std::string path = DeskEntryPath(shell, shell.DeskEntries[static_cast<size_t>(entry)]);
      if (shell.pc.dos.Exists(path)) LaunchFile(shell, path, EmptyScript::PassedOver);
      WaitMoreThan(shell, kPressWait);
      // A press held on past the wait would open the icon again on every pass, each copy
      // loaded with no window: one press opens it once.
      while (shell.pc.MouseStatus().buttons != 0) {
      }
      return;
    }
    // With no window active, a window is chosen by its body, not its title bar.
    if (PartUnder(shell, under, x, y) == Part::Body) Activate(shell, under);
    return;
  }
  const Part part = PartUnder(shell, under, x, y);
  if (part == Part::None) {
    Deactivate(shell);
    return;
  }
  Activate(shell, under);
  if (part == Part::TitleBar) Drag(shell, shell.ActiveWindow, x, y, buttons);
}

void RightPress(Shell& shell, int16_t x, int16_t y) {
  const int under = WindowUnder(shell, x, y);
  if (shell.ActiveWindow == 0) {
    const int entry = under == 0 ? IconHit(shell, x, y) : 0;
    if (entry != 0) ShowTextViewer(shell, shell.DeskEntries[static_cast<size_t>(entry)]);
    return;
  }
  if (PartUnder(shell, under, x, y) != Part::TitleBar) {
    Deactivate(shell);
    return;
  }
  if (under != shell.ActiveWindow) Activate(shell, under);
  RightPressClose(shell);
}

}  // namespace

void DispatchPointerPress(Shell& shell, int16_t& x, int16_t& y, int16_t& buttons) {
  // A press is one operation (a launch, the viewer, a window picked): each folder is listed
  // once for it.
  const Dos::ListingScope listed(shell.pc.dos);
  shell.pc.Beep();
  if (buttons == kLeft) {
    LeftPress(shell, x, y, buttons);
  } else if (buttons == kRight) {
    RightPress(shell, x, y);
  }
  WaitMoreThan(shell, kPressWait);
}

}  // namespace velm
