#include "windows/stacking.h"

#include <algorithm>
#include <utility>

#include "shell/mouse_access.h"
#include "shell/shell.h"
#include "windows/window_images.h"

namespace velm {

namespace {

bool InUse(const Shell& shell, int n) {
  const WindowSlot* w = shell.Window(n);
  return w != nullptr && w->scriptSlot != 0;
}

// The image files of a and c change places through the two buffers.
void ExchangeFiles(Shell& shell, int a, int c, std::string (*path)(Shell&, int)) {
  Pc& pc = shell.pc;
  const std::string pathA = path(shell, a);
  const std::string pathC = path(shell, c);
  pc.LoadImageFile(pathA, shell.FrontImage);
  pc.LoadImageFile(pathC, shell.BackImage);
  // After the exchange of the entries, a holds c's rectangle and c holds a's.
  SaveWindowImage(shell, a, pathA, shell.BackImage);
  SaveWindowImage(shell, c, pathC, shell.FrontImage);
}

}  // namespace

void BringWindowToFront(Shell& shell) {
  // Every window's files are read and written in one go; the tmp folder is listed once.
  const Dos::ListingScope listed(shell.pc.dos);
  MouseHide(shell);
  const int a = shell.ActiveWindow;
  // The top index, held inside the table.
  const int c = std::clamp<int>(shell.WindowCount, 0, kWindowEntries - 1);
  if (a >= 1 && a < c) {
    // Peel off the windows, top first; what each script drew goes into its front image.
    for (int n = c; n >= 1; --n) {
      if (!InUse(shell, n)) continue;
      GrowWindowImages(shell, n);
      CaptureWindow(shell, n, shell.FrontImage);
      SaveWindowImage(shell, n, FrontImagePath(shell, n), shell.FrontImage);
      PutWindowImage(shell, n, BackImagePath(shell, n), shell.BackImage);
      ShrinkWindowImages(shell);
    }
    std::swap(*shell.Window(a), *shell.Window(c));
    // One size for both exchanges, enough for either rectangle.
    const size_t words = std::max(WindowImageWords(shell, a), WindowImageWords(shell, c));
    shell.BackImage.assign(words, 0);
    shell.FrontImage.assign(words, 0);
    ExchangeFiles(shell, a, c, FrontImagePath);
    ExchangeFiles(shell, a, c, BackImagePath);
    ShrinkWindowImages(shell);
    // Repaint, bottom first: each window's back image is the screen under it now.
    for (int n = 1; n <= c; ++n) {
      if (!InUse(shell, n)) continue;
      GrowWindowImages(shell, n);
      CaptureWindow(shell, n, shell.BackImage);
      SaveWindowImage(shell, n, BackImagePath(shell, n), shell.BackImage);
      PutWindowImage(shell, n, FrontImagePath(shell, n), shell.FrontImage);
      ShrinkWindowImages(shell);
    }
  }
  MouseShow(shell);
}

}  // namespace velm
