#pragma once
// The inside of Dos, shared by the files that implement it: drives, path resolution and the
// table of numbered files.

#include <sys/types.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_folder.h"
#include "platform/program_end.h"

namespace velm {

// Throws the DOS message for a failed host call (errno value).
[[noreturn]] void ThrowHostError(int error);
// Writes every byte to a host descriptor; a failing write throws its DOS error.
void WriteAll(int fd, std::string_view bytes);
[[noreturn]] void ThrowDos(const char* message);

// Runs body; a DosError leaving it learns what was being done and with which path.
template <typename Body>
decltype(auto) WithContext(std::string_view action, std::string_view path, Body&& body) {
  try {
    return body();
  } catch (DosError& error) {
    error.SetContext(action, path);
    throw;
  }
}

enum class FileMode { Input, Output, Append, Binary };

// One open numbered file: a real host handle, or a device.
struct OpenFile {
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();

  FileMode mode = FileMode::Input;
  int fd = -1;                          // -1 for a device
  std::optional<DosDeviceKind> device;  // set: the file is this device
  DosConsole* console = nullptr;        // where CON reads from and writes to
  std::string shownPath;                // for reports
  dev_t hostDevice = 0;
  ino_t inode = 0;
  bool writable = true;
  // Line files being read: a window of the file.
  std::string buffer;
  size_t next = 0;
  bool hostEnd = false;
  int64_t consumed = 0;
  // Byte files: offset of the next byte, which is also LOC (the last byte read or written).
  int64_t position = 0;

  // The next character of a line file, -1 at its end (the host end or a Ctrl-Z).
  int Peek();
  // Bytes written to the file or device.
  void Put(std::string_view bytes);
  void Take() {
    ++next;
    ++consumed;
  }
};

struct Drive {
  bool mapped = false;
  std::filesystem::path root;        // canonical host folder
  std::vector<std::string> current;  // current directory, DOS names from the root
};

// Where a DOS path leads.
struct Resolved {
  int drive = 0;
  std::vector<std::string> parts;  // DOS names from the root
  std::filesystem::path host;      // host path (of the new file when it does not exist)
  bool exists = false;
  bool directory = false;
  bool readOnly = false;
};

struct Dos::Impl {
  std::array<Drive, 26> drives{};
  int current = 2;
  bool anyMapped = false;
  std::array<std::unique_ptr<OpenFile>, kMaxFiles + 1> files{};
  DosConsole* console = nullptr;

  // The device a path names (see Dos::DeviceAt).
  std::optional<DosDeviceName> Device(std::string_view path) const;
  // The steps every open shares: the number must be free and a device opens as the device;
  // otherwise `host(target, file)` opens the host file the path names into a new entry of the
  // table, or gives false to open nothing. Gives whether the path named a device. Errors name
  // what was being opened (`shown`).
  template <typename Host>
  bool OpenNumbered(int number, std::string_view path, const std::string& shown, FileMode mode,
                    Host&& host);
  // A file number open on a device.
  std::unique_ptr<OpenFile> OpenDevice(FileMode mode, DosDeviceKind kind,
                                       std::string_view path) const;
  // Everything CON gives until the Ctrl-Z that ends it, or the whole of another device.
  std::string ReadWholeDevice(DosDeviceKind kind) const;
  void WriteDevice(DosDeviceKind kind, std::string_view bytes) const;

  // Splits a DOS path into its drive and normalised names ("." and ".." applied); throws "Disk
  // not ready" for an unmapped drive, "Bad file name" for a name DOS refuses.
  void Parse(std::string_view path, int& drive, std::vector<std::string>& parts) const;
  // Walks the host folders along a path. Every folder on the way must exist ("Path not found");
  // the last name may be missing.
  Resolved Resolve(std::string_view path) const;
  Resolved ResolveParts(int drive, std::vector<std::string> parts) const;
  // Resolve for a path that must end in a file name: "Bad file name" for "", "X:" or a path
  // ending in "\".
  Resolved ResolveFile(std::string_view path) const;
  std::string JoinParts(const std::vector<std::string>& parts) const;

  OpenFile& File(int number) const;  // throws "Bad file number"
  // The file's path for reports, "file number N" when it is not open.
  std::string NumberPath(int number) const;
  // Runs body on a numbered file; a DosError leaving it learns the action and the file's path
  // (worked out only then: line reads are many).
  template <typename Body>
  decltype(auto) WithFile(std::string_view action, int number, Body&& body) const {
    try {
      return body();
    } catch (DosError& error) {
      error.SetContext(action, NumberPath(number));
      throw;
    }
  }
  void CheckNumberFree(int number) const;
  // Throws "File already open" when the file is open for writing, or (when `writing`) open at
  // all, under any number.
  void CheckNotOpen(const std::filesystem::path& host, bool writing) const;
  // Opens a host file for writing: truncating, appending or (for byte files) neither.
  int OpenForWriting(const Resolved& target, int flags) const;

  // The DOS names of a host folder; nullptr when it cannot be read. Kept while a ListingScope
  // lives; otherwise read anew at each call (the last one stays until the next call).
  const std::vector<HostFolderEntry>* Listing(const std::filesystem::path& folder,
                                              const std::filesystem::path& driveRoot) const;
  // ReadHostFolder, counted.
  std::optional<std::vector<HostFolderEntry>> ReadFolder(const std::filesystem::path& folder,
                                                         int drive, bool details) const;
  mutable uint64_t folderReads = 0;
  int listingScopes = 0;
  mutable std::unordered_map<std::string, std::vector<HostFolderEntry>> listings;
};

}  // namespace velm
