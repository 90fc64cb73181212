#pragma once
// Screenshots as PNG files (libpng).

#include <string>

#include "platform/display/vga.h"

namespace velm {

// False (and `error` set) when the file cannot be written.
bool WritePng(const std::string& path, const RgbFrame& frame, std::string& error);
// A raw dump of the colour numbers: binary PGM, one byte per pixel, the mode's size.
bool WritePgm(const std::string& path, const Vga& vga, std::string& error);

}  // namespace velm
