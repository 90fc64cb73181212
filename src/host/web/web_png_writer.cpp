// The browser build has no libpng: a screenshot asked for there is refused with a reason, the
// raw dumps of video memory (pgm_writer.cpp) still work.
#include "host/png_writer.h"

namespace velm {

bool WritePng(const std::string& path, const RgbFrame& frame, std::string& error) {
  (void)frame;
  error = "cannot write " + path + ": screenshots need the native velm (use vram dumps here)";
  return false;
}

}  // namespace velm
