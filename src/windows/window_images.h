#pragma once
// The two pictures every window keeps on disk, and the sizing of the shell's two image buffers.

#include <cstddef>
#include <string>

#include "platform/display/vga.h"

namespace velm {

struct Shell;

// Indexes 0 to 16483: a 321 x 201 capture in the 16-colour layout, the largest window.
inline constexpr size_t kWindowImageWords = 16484;
// Indexes 0 to 16900: what the screen restore loads each piece into.
inline constexpr size_t kScreenPieceWords = 16901;

// CurrentDirPath + "\tmp\back" / "\tmp\front" + the index with one leading blank.
std::string BackImagePath(Shell& shell, int index);
std::string FrontImagePath(Shell& shell, int index);

// Words a capture of w x h pixels needs, never fewer than `least`: the documented size in the
// 16-colour mode, more when the screen is in a mode with more bytes a pixel.
size_t ImageBufferWords(const Vga& vga, int w, int h, size_t least);

// Words the capture of window `index` needs, at least kWindowImageWords.
size_t WindowImageWords(Shell& shell, int index);
// Both buffers cleared to kWindowImageWords words (or what window `index` needs, if more).
void GrowWindowImages(Shell& shell, int index);
// Both buffers back to one word.
void ShrinkWindowImages(Shell& shell);

// Window `index`'s rectangle into `image`, which GrowWindowImages sized.
void CaptureWindow(Shell& shell, int index, ImageBuffer& image);
// `image` as the image file at `path`, as many bytes as window `index`'s capture takes.
void SaveWindowImage(Shell& shell, int index, const std::string& path, const ImageBuffer& image);
// The image file at `path` into `image`, put at window `index`'s top-left corner, replacing.
void PutWindowImage(Shell& shell, int index, const std::string& path, ImageBuffer& image);

}  // namespace velm
