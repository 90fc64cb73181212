#include "windows/screen_save.h"

#include <array>
#include <string>
#include <vector>

#include "shell/directory_path.h"
#include "shell/mouse_access.h"
#include "shell/shell.h"
#include "windows/window_images.h"

namespace velm {

namespace {

constexpr int kByteFile = Dos::kByteFile;

// Two columns by three rows; neighbours share column 319 and rows 199 and 398.
struct Piece {
  const char* file;
  int x1;
  int y1;
  int x2;
  int y2;
};
constexpr std::array<Piece, 6> kPieces = {{
    {"\\tmp\\scr1.tmp", 0, 0, 319, 199},
    {"\\tmp\\scr2.tmp", 319, 0, 639, 199},
    {"\\tmp\\scr3.tmp", 0, 199, 319, 398},
    {"\\tmp\\scr4.tmp", 319, 199, 639, 398},
    {"\\tmp\\scr5.tmp", 0, 398, 319, 479},
    {"\\tmp\\scr6.tmp", 319, 398, 639, 479},
}};
// The widest and tallest piece: 321 x 200 pixels.
constexpr int kPieceWidth = 321;
constexpr int kPieceHeight = 200;

std::string FullScreenFile(Shell& shell) {
  return CurrentDirPath(shell) + "\\tmp\\scr.tmp";
}

// The pixels of (left, top)-(left + w, top + h), column after column, as 16-bit little-endian
// colour numbers (-1 for a pixel off the screen) into file 255 from its start.
void WritePixels(Shell& shell, const std::string& path, int left, int top, int w, int h) {
  const Vga& vga = shell.pc.vga;
  // What ReadPixel gives, read straight from video memory: the colour number, -1 off the screen.
  const std::vector<uint8_t>& pixels = vga.Pixels();
  const int screenW = vga.Mode() == 0 ? 0 : vga.Width();
  const int screenH = vga.Mode() == 0 ? 0 : vga.Height();
  std::string bytes(static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1) * 2, '\0');
  size_t at = 0;
  for (int px = left; px <= left + w; ++px) {
    const bool column = px >= 0 && px < screenW;
    for (int py = top; py <= top + h; ++py, at += 2) {
      const bool on = column && py >= 0 && py < screenH;
      const int c = on ? pixels[static_cast<size_t>(py) * static_cast<size_t>(screenW) +
                                static_cast<size_t>(px)]
                       : -1;
      bytes[at] = static_cast<char>(c & 0xFF);
      bytes[at + 1] = static_cast<char>((c >> 8) & 0xFF);
    }
  }
  Dos& dos = shell.pc.dos;
  dos.OpenByteFile(path);
  dos.WriteBytes(kByteFile, bytes);
  dos.Close(kByteFile);
}

// The file's pixels back in the same order, drawn at (left, top). A pixel that was off the
// screen when it was read (-1) is not drawn: the screen keeps what it shows there.
void DrawPixels(Shell& shell, const std::string& path, int left, int top, int w, int h) {
  Dos& dos = shell.pc.dos;
  dos.OpenByteFile(path);
  const std::string bytes =
      dos.ReadBytes(kByteFile, static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1) * 2);
  dos.Close(kByteFile);
  Vga& vga = shell.pc.vga;
  size_t at = 0;
  for (int px = left; px <= left + w; ++px) {
    for (int py = top; py <= top + h; ++py, at += 2) {
      if (at + 1 >= bytes.size()) return;
      const auto word = static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                              static_cast<unsigned char>(bytes[at + 1]) << 8);
      const auto c = static_cast<int16_t>(word);
      if (c >= 0) vga.DrawPixel(px, py, c);
    }
  }
}

void EnterFullScreen(Shell& shell, int n) {
  WindowSlot* entry = shell.Window(n);
  if (entry == nullptr) return;
  WindowSlot& w = *entry;
  MouseHide(shell);
  SaveScreen(shell);
  const std::string path = FullScreenFile(shell);
  WritePixels(shell, path, w.x, w.y, w.width, w.height);
  shell.pc.SetScreenMode(13);
  shell.FullScreenSavedX = w.x;
  shell.FullScreenSavedY = w.y;
  w.x = 0;
  w.y = 0;
  DrawPixels(shell, path, 0, 0, w.width, w.height);
  // The pointer stays hidden until the view is left.
  shell.FullScreenView = 1;
}

void LeaveFullScreen(Shell& shell, int n) {
  const std::string path = FullScreenFile(shell);
  WindowSlot* w = n >= 1 ? shell.Window(n) : nullptr;
  if (w != nullptr) WritePixels(shell, path, w->x, w->y, w->width, w->height);
  shell.pc.SetScreenMode(12);
  RestoreScreen(shell);
  if (w != nullptr) {
    w->x = shell.FullScreenSavedX;
    w->y = shell.FullScreenSavedY;
    DrawPixels(shell, path, w->x, w->y, w->width, w->height);
  }
  shell.FullScreenView = 0;
  MouseShow(shell);
  shell.pc.DeleteFiles(path);
}

}  // namespace

void SaveScreen(Shell& shell) {
  Pc& pc = shell.pc;
  const Dos::ListingScope listed(pc.dos);
  // The callers hide the pointer; hiding once more (hides nest) keeps it out of the pieces
  // whatever they did.
  MouseHide(shell);
  shell.FrontImage.assign(
      ImageBufferWords(pc.vga, kPieceWidth, kPieceHeight + 1, kWindowImageWords), 0);
  const std::string dir = CurrentDirPath(shell);
  for (const Piece& p : kPieces) {
    pc.vga.CaptureRect(p.x1, p.y1, p.x2, p.y2, shell.FrontImage);
    pc.SaveImageFile(dir + p.file, shell.FrontImage,
                     pc.vga.ImageBytes(p.x2 - p.x1 + 1, p.y2 - p.y1 + 1));
  }
  shell.FrontImage.assign(1, 0);
  MouseShow(shell);
}

void RestoreScreen(Shell& shell) {
  Pc& pc = shell.pc;
  pc.dos.CloseAll();
  const Dos::ListingScope listed(pc.dos);
  MouseHide(shell);
  const size_t words = ImageBufferWords(pc.vga, kPieceWidth, kPieceHeight, kScreenPieceWords);
  const std::string dir = CurrentDirPath(shell);
  shell.BackImage.assign(words, 0);
  for (size_t i = 0; i < kPieces.size(); ++i) {
    const Piece& p = kPieces[i];
    pc.LoadImageFile(dir + p.file, shell.BackImage);
    pc.vga.PutImage(p.x1, p.y1, shell.BackImage, PutMode::Replace);
    shell.BackImage.assign(1, 0);
    // Every piece is loaded into a cleared buffer.
    if (i + 1 < kPieces.size()) shell.BackImage.assign(words, 0);
  }
  MouseShow(shell);
}

void ToggleFullScreenView(Shell& shell) {
  const Dos::ListingScope listed(shell.pc.dos);
  if (shell.FullScreenView == 1) {
    LeaveFullScreen(shell, shell.ActiveWindow);
    return;
  }
  const int n = shell.ActiveWindow;
  if (n >= 1) EnterFullScreen(shell, n);  // the desktop has no view of its own
}

}  // namespace velm
