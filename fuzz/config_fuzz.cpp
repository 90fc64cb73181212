// libFuzzer target: the input is velm.ini on a copy of the shipped drive, read by the whole
// start-up up to the main loop on the virtual clock. Any crash, sanitizer report, table index out
// of range or hang is a finding; so is a start-up that leaves a file more or fewer on the drive,
// or configuration lines beyond the table.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_drive.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "shell/shell.h"
#include "shell/startup.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

size_t FilesBelow(const std::filesystem::path& folder) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    count += entry.is_regular_file() ? 1 : 0;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const velm::fuzz::FuzzDrive drive("config-fuzz");
  static const size_t files = [] {
    std::filesystem::copy(std::filesystem::path(VELM_SOURCE_DIR) / "root", drive.Root(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    return FilesBelow(drive.Root());
  }();
  {
    std::ofstream out(drive.Root() / "velm.ini", std::ios::binary | std::ios::trunc);
    out << velm::fuzz::InputText(data, size);
  }
  velm::Pc pc;
  pc.dos.MapDrive('C', drive.Root());
  velm::Shell shell(pc);
  try {
    velm::StartShell(shell);
  } catch (const velm::ProgramEnd&) {
    // A start-up that ends the program (a file it cannot read) ends this run too.
  } catch (const velm::DosError&) {
    // Likewise a DOS error of one of its files.
  }
  Check(shell.configCount >= 0 && shell.configCount < velm::kConfigLines);
  Check(FilesBelow(drive.Root()) == files);
  pc.dos.CloseAll();
  return 0;
}
