// Raw dumps of video memory as PGM; apart from the PNG writer so that builds without libpng (the
// browser's) have them too.
#include <fstream>
#include <vector>

#include "host/png_writer.h"

namespace velm {

// Graphics modes: one colour number per pixel. Text mode: the character codes of the 80 x 25
// cells.
bool WritePgm(const std::string& path, const Vga& vga, std::string& error) {
  std::vector<uint8_t> bytes;
  if (vga.Mode() == 0) {
    for (int row = 1; row <= vga.TextRows(); ++row) {
      const std::string text = vga.TextRow(row);
      bytes.insert(bytes.end(), text.begin(), text.end());
    }
  } else {
    bytes = vga.Pixels();
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << "P5\n" << vga.Width() << ' ' << vga.Height() << "\n255\n";
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace velm
