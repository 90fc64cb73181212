// libFuzzer target: the input is a picture file (bitmap, icon or anything else) drawn by
// DrawPictureFile in the graphics mode, at the corner and partly off the screen. Any crash,
// sanitizer report, table index out of range or hang is a finding; so is a file the reader
// leaves changed on the drive, or a pointer it leaves hidden.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "desktop/picture_reader.h"
#include "fuzz_drive.h"
#include "platform/pc.h"
#include "shell/shell.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const velm::fuzz::FuzzDrive drive("picture-fuzz");
  const std::string bytes = velm::fuzz::InputText(data, size);
  const std::filesystem::path file = drive.Root() / "PIC.BMP";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  velm::Pc pc;
  pc.dos.MapDrive('C', drive.Root());
  pc.SetScreenMode(12);
  velm::Shell shell(pc);
  pc.mouse.Reset();
  pc.mouse.Show();
  velm::DrawPictureFile(shell, 0, 0, "C:\\PIC.BMP");
  velm::DrawPictureFile(shell, -5, 470, "C:\\PIC.BMP");
  Check(pc.mouse.Visible());
  Check(Contents(file) == bytes);
  pc.dos.CloseAll();
  return 0;
}
