/*
 * Moves window pictures between the screen, the shell's two image buffers and the files kept for
 * each table index. The buffers must be sized before a capture or load. Position and size are read
 * from the table at each call, so once two entries are exchanged the same index stands for another
 * rectangle.
 */
#include "windows/window_images.h"

#include <algorithm>

#include "shell/directory_path.h"
#include "shell/shell.h"

namespace velm {

namespace {

std::string IndexText(int index) {
  // The form the shell's number-to-text conversion gives a non-negative number.
  return " " + std::to_string(index);
}

// An index outside the table is clamped before the lookup: -1 reads entry 0.
const WindowSlot& Entry(const Shell& shell, int index) {
  return *shell.Window(std::clamp(index, 0, kWindowEntries - 1));
}

}  // namespace

std::string BackImagePath(Shell& shell, int index) {
  return CurrentDirPath(shell) + "\\tmp\\back" + IndexText(index);
}

std::string FrontImagePath(Shell& shell, int index) {
  return CurrentDirPath(shell) + "\\tmp\\front" + IndexText(index);
}

size_t ImageBufferWords(const Vga& vga, int w, int h, size_t least) {
  return std::max(least, vga.ImageWords(w, h));
}

size_t WindowImageWords(Shell& shell, int index) {
  const WindowSlot& w = Entry(shell, index);
  // width and height are distances between edge pixels, hence the + 1: a window of width 320
  // covers 321 columns.
  return ImageBufferWords(shell.pc.vga, w.width + 1, w.height + 1, kWindowImageWords);
}

void GrowWindowImages(Shell& shell, int index) {
  const size_t words = WindowImageWords(shell, index);
  shell.BackImage.assign(words, 0);
  shell.FrontImage.assign(words, 0);
}

void ShrinkWindowImages(Shell& shell) {
  shell.BackImage.assign(1, 0);
  shell.FrontImage.assign(1, 0);
}

void CaptureWindow(Shell& shell, int index, ImageBuffer& image) {
  const WindowSlot& w = Entry(shell, index);
  shell.pc.vga.CaptureRect(w.x, w.y, w.x + w.width, w.y + w.height, image);
}

void SaveWindowImage(Shell& shell, int index, const std::string& path, const ImageBuffer& image) {
  const WindowSlot& w = Entry(shell, index);
  shell.pc.SaveImageFile(path, image, shell.pc.vga.ImageBytes(w.width + 1, w.height + 1));
}

void PutWindowImage(Shell& shell, int index, const std::string& path, ImageBuffer& image) {
  const WindowSlot& w = Entry(shell, index);
  shell.pc.LoadImageFile(path, image);
  shell.pc.vga.PutImage(w.x, w.y, image, PutMode::Replace);
}

}  // namespace velm
