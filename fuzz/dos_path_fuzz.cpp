// libFuzzer target: the input is a DOS path, or a folder to change to, a line feed, and the path.
// Any crash or sanitizer report is a finding; so is a full path whose full path differs from it,
// a full path that is not on a drive from its root, or a host path outside the drive's folder.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_drive.h"
#include "platform/dos/dos.h"
#include "platform/program_end.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const velm::fuzz::FuzzDrive drive("dos-path-fuzz");
  static const bool made = [] {
    std::filesystem::create_directories(drive.Root() / "SUB" / "DEEP");
    std::filesystem::create_directories(drive.Root() / "Long Folder Name");
    return true;
  }();
  (void)made;
  const std::string input = velm::fuzz::InputText(data, size);
  std::string_view path = input;
  velm::Dos dos;
  dos.MapDrive('C', drive.Root());
  if (const size_t end = path.find('\n'); end != std::string_view::npos) {
    try {
      dos.ChangeDirectory(path.substr(0, end));
    } catch (const velm::DosError&) {
      // A folder that is not there leaves the current one.
    }
    path.remove_prefix(end + 1);
  }
  try {
    const std::string full = dos.FullPath(path);
    Check(full.size() >= 3 && full.compare(0, 3, "C:\\") == 0);
    Check(dos.FullPath(full) == full);
    dos.ShownPath(path);
    const std::filesystem::path host = dos.HostPath(path, false).lexically_normal();
    const std::string root = drive.Root().lexically_normal().string();
    Check(host.string().compare(0, root.size(), root) == 0);
  } catch (const velm::DosError&) {
    // A path DOS refuses is refused with its message.
  }
  return 0;
}
