/*
 * Translates DOS paths into host files and carries out drive, directory, whole-file and delete
 * requests on them. A path is first split into a drive and normalized names, then each name is
 * looked up in a listing of its host folder, which yields the host path and whether it exists. The
 * file operations ask first whether the path names a device and turn to the host only when it does
 * not. Drives, the current drive and the cached listings are shared state in Impl; a drive must be
 * mapped before a path on it resolves.
 */
#include "platform/dos/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "platform/dos/dos_impl.h"
#include "platform/dos/dos_names.h"
#include "platform/program_end.h"

namespace velm {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxCurrentDirectory = 63;  // function 47h: 64 bytes with the closing zero

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

int DriveIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

bool HasDrivePrefix(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && DriveIndex(path[0]) >= 0;
}

// Closes a descriptor we wrote through; a failing close (a full disk on some file systems)
// is a failing write.
void CloseWritten(int fd) {
  // EINTR is passed over without a retry: on Linux the descriptor is already released by then, and
  // a second close could hit a number that has been reused.
  if (::close(fd) != 0 && errno != EINTR) ThrowHostError(errno);
}

// Closes fd when the scope ends without CloseWritten.
struct FdGuard {
  int fd;
  ~FdGuard() {
    // The result is dropped: this also runs while an exception unwinds, and throwing from a
    // destructor would end the program.
    if (fd >= 0) ::close(fd);
  }
  int Release() {
    const int out = fd;
    // With -1 left behind, the destructor does not close the descriptor a second time.
    fd = -1;
    return out;
  }
};

// Where the folder part of a pattern ends: after its last separator, or after "X:".
size_t FolderLength(std::string_view pattern) {
  // "C:\GFX\*.BMP" has its last separator at index 6, so 7 characters belong to the folder;
  // "C:*.BMP" has none and gives 2; "*.BMP" gives 0.
  const size_t separator = pattern.find_last_of("\\/");
  if (separator != std::string_view::npos) return separator + 1;
  return HasDrivePrefix(pattern) ? 2 : 0;
}

// A name with a blank shows under an alias, but the name itself opens it too, as programs
// that made it with the DOS file functions ("BACK 1") open it again. The entry whose host name
// is `name` in any case; the end when none is, or `name` has no blank.
std::vector<HostFolderEntry>::const_iterator ByHostName(const std::vector<HostFolderEntry>& entries,
                                                        const std::string& name) {
  if (name.find(' ') == std::string::npos) return entries.end();
  // Only the host side is put in upper case here, so the caller must pass `name` in upper case
  // already.
  return std::find_if(entries.begin(), entries.end(),
                      [&](const HostFolderEntry& e) { return UpperAscii(e.hostName) == name; });
}

}  // namespace

void ThrowDos(const char* message) {
  throw DosError(message);
}

// Returns only when all bytes are written; otherwise it throws, and part of the bytes may be in
// the file by then.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowHostError(errno);
    }
    // write() may take fewer bytes than asked: of 10 bytes with 4 taken, the next round offers the
    // remaining 6.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

// Folds the host's error numbers into the few messages DOS programs know; a number not listed
// becomes "Device I/O error".
void ThrowHostError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      ThrowDos("Path not found");
    case ENOSPC:
    case EDQUOT:
      ThrowDos("Disk full");
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    // EEXIST comes from the O_EXCL open in OpenForWriting, when the host has a name that the
    // listing did not show.
    case EEXIST:
      ThrowDos("Permission denied");
    case EISDIR:
      ThrowDos("Path/File access error");
    case EMFILE:
    case ENFILE:
      ThrowDos("Too many files");
    case ENAMETOOLONG:
      ThrowDos("Bad file name");
    default:
      ThrowDos("Device I/O error");
  }
}

// --- paths -----------------------------------------------------------------------------------

namespace {

// Reads a path as DOS does: an optional drive, then its names after the drive's current folder
// unless it starts at the root, with "." and ".." (never above the root) and doubled separators
// taken out. `keep` gives the form a name is kept in. Returns the drive.
template <typename Keep>
int WalkPath(std::string_view path, int currentDrive, const std::array<Drive, 26>& drives,
             std::vector<std::string>& parts, Keep&& keep) {
  path = TrimBlanks(path);
  int drive = currentDrive;
  if (HasDrivePrefix(path)) {
    drive = DriveIndex(path[0]);
    path.remove_prefix(2);
  }
  parts.clear();
  // With GFX current on C, "C:A.TXT" starts from {GFX} and gives {GFX, A.TXT}, while "C:\A.TXT"
  // starts empty and gives {A.TXT}. An empty path, or a drive alone, gives the current folder
  // itself.
  if (path.empty() || !IsSeparator(path.front()))
    parts = drives[static_cast<size_t>(drive)].current;
  while (!path.empty()) {
    while (!path.empty() && IsSeparator(path.front())) path.remove_prefix(1);
    size_t end = 0;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view part = path.substr(0, end);
    path.remove_prefix(end);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root there is nothing to take off and ".." is ignored, so "\..\..\A" ends as {A}.
      // This keeps a path inside its drive.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    // `keep` may throw to refuse a name; `parts` then holds only the names before it.
    parts.push_back(keep(part));
  }
  return drive;
}

}  // namespace

// The strict reading of a path: each name must be a valid DOS name. ShownPath walks the same way
// but takes the names as they are.
void Dos::Impl::Parse(std::string_view path, int& drive, std::vector<std::string>& parts) const {
  std::string_view text = TrimBlanks(path);
  const int named = HasDrivePrefix(text) ? DriveIndex(text[0]) : current;
  // Tested before the names are read, so a bad name on an unmapped drive still reports "Disk not
  // ready". It also covers a current drive that was never mapped.
  if (!drives[static_cast<size_t>(named)].mapped) ThrowDos("Disk not ready");
  drive = WalkPath(text, current, drives, parts, [](std::string_view part) {
    std::optional<std::string> name = NormalizeDosName(part);
    if (!name) ThrowDos("Bad file name");
    return std::move(*name);
  });
}

// Goes down from the drive's root one name at a time, replacing each DOS name with the host name
// its folder's listing gives. Only the last name may be missing: {GFX, NEW.BMP} without that file
// gives the host folder plus NEW.BMP with `exists` unset, which is where OpenForWriting creates
// it.
Resolved Dos::Impl::ResolveParts(int drive, std::vector<std::string> parts) const {
  const Drive& d = drives[static_cast<size_t>(drive)];
  Resolved out;
  out.drive = drive;
  out.host = d.root;
  std::error_code ec;
  // No names means the root itself. The loop below does not run then, so its existence is tested
  // here.
  if (parts.empty()) {
    if (!fs::is_directory(d.root, ec)) ThrowDos("Path not found");
    out.exists = true;
    out.directory = true;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const std::vector<HostFolderEntry>* entries = Listing(out.host, d.root);
    if (entries == nullptr) ThrowDos("Path not found");
    // The binary search relies on the listing being sorted by dosName.
    auto found = std::lower_bound(
        entries->begin(), entries->end(), parts[i],
        [](const HostFolderEntry& e, const std::string& name) { return e.dosName < name; });
    bool exists = found != entries->end() && found->dosName == parts[i];
    // The DOS name goes first, so a host name with a blank is tried only when no entry has that
    // DOS name.
    if (!exists) found = ByHostName(*entries, parts[i]);
    exists = found != entries->end();
    if (!last) {
      if (!exists || !found->directory) ThrowDos("Path not found");
      out.host /= found->hostName;
      continue;
    }
    if (!exists) {
      out.host /= parts[i];  // a new file: its DOS name
      break;
    }
    out.host /= found->hostName;
    out.exists = true;
    out.directory = found->directory;
    struct stat info {};
    if (::stat(out.host.c_str(), &info) == 0) {
      // Mode 0444 has none of the write bits and counts as read-only; 0644 keeps the owner's bit
      // and does not. If stat fails, the flag stays as it was.
      out.readOnly = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }
  }
  out.parts = std::move(parts);
  return out;
}

// The pointer leads into `listings`, so it lasts only until they are cleared. Without a
// ListingScope the next call here does that, so take what is needed from an entry before asking
// for another folder.
const std::vector<HostFolderEntry>* Dos::Impl::Listing(const fs::path& folder,
                                                       const fs::path& driveRoot) const {
  // Outside a scope nothing is remembered between calls, so changes the host makes to a folder are
  // seen at the next lookup.
  if (listingScopes == 0) listings.clear();
  const std::string key = folder.string();
  if (const auto kept = listings.find(key); kept != listings.end()) return &kept->second;
  ++folderReads;
  std::optional<std::vector<HostFolderEntry>> entries = ReadHostFolder(folder, driveRoot, false);
  if (!entries) return nullptr;
  return &listings.emplace(key, std::move(*entries)).first->second;
}

// Scopes are counted, so they may nest: an inner one that ends leaves the listings to the outer
// one.
Dos::ListingScope::ListingScope(const Dos& dos) : dos_(dos) {
  ++dos_.impl_->listingScopes;
}

// Goes past the cache on purpose: List and DeleteMatching need the details, which the cached
// listings are read without, and they get a copy of their own.
std::optional<std::vector<HostFolderEntry>> Dos::Impl::ReadFolder(const fs::path& folder, int drive,
                                                                  bool details) const {
  ++folderReads;
  return ReadHostFolder(folder, drives[static_cast<size_t>(drive)].root, details);
}

uint64_t Dos::FolderReads() const {
  return impl_->folderReads;
}

void Dos::ForgetListings() const {
  // The scope count stays as it is, so a scope that is still alive fills the cache anew from the
  // next lookup on.
  impl_->listings.clear();
}

Dos::ListingScope::~ListingScope() {
  // Clears only when the last scope ends.
  if (--dos_.impl_->listingScopes == 0) dos_.impl_->listings.clear();
}

Resolved Dos::Impl::Resolve(std::string_view path) const {
  int drive = 0;
  std::vector<std::string> parts;
  Parse(path, drive, parts);
  return ResolveParts(drive, std::move(parts));
}

Resolved Dos::Impl::ResolveFile(std::string_view path) const {
  const std::string_view text = TrimBlanks(path);
  // "", "GFX\" and "C:" would all resolve to a folder, so they are refused here before Resolve can
  // accept them.
  if (text.empty() || IsSeparator(text.back()) || text.back() == ':') ThrowDos("Bad file name");
  return Resolve(text);
}

// No separator at either end: {GFX, OLD} gives "GFX\OLD" and the root gives "". Callers put "C:\"
// in front themselves.
std::string Dos::Impl::JoinParts(const std::vector<std::string>& parts) const {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += '\\';
    out += part;
  }
  return out;
}

std::optional<DosDeviceName> Dos::Impl::Device(std::string_view path) const {
  const std::string_view text = TrimBlanks(path);
  const size_t folderLength = FolderLength(text);
  const std::optional<DosDeviceName> device = DeviceOfName(text.substr(folderLength));
  // A bare "NUL" needs no folder check. "C:NUL" does: its folder part "C:" resolves to that
  // drive's current directory.
  if (!device || folderLength == 0) return device;
  // "C:\NOWHERE\NUL" is no device: the folder must exist, as for a file.
  const Resolved folder = Resolve(text.substr(0, folderLength));
  if (!folder.exists || !folder.directory) ThrowDos("Path not found");
  return device;
}

// Reads through a throwaway OpenFile until Peek goes negative. The console is handed over because
// CON takes its input from there.
std::string Dos::Impl::ReadWholeDevice(DosDeviceKind kind) const {
  OpenFile reader;
  reader.device = kind;
  reader.console = console;
  std::string bytes;
  while (reader.Peek() >= 0) {
    bytes.push_back(reader.buffer[reader.next]);
    reader.Take();
  }
  return bytes;
}

void Dos::Impl::WriteDevice(DosDeviceKind kind, std::string_view bytes) const {
  OpenFile writer;
  writer.device = kind;
  writer.console = console;
  writer.Put(bytes);
}

// --- drives ----------------------------------------------------------------------------------

Dos::Dos() : impl_(std::make_unique<Impl>()) {}
// Defined here and not in the header because unique_ptr needs the complete Impl to delete it.
Dos::~Dos() = default;

void Dos::MapDrive(char letter, const fs::path& hostFolder) {
  const int index = DriveIndex(letter);
  if (index < 0) throw std::invalid_argument("not a drive letter");
  std::error_code ec;
  // Resolves links and ".." in the root; the end of the path need not exist yet. If this fails,
  // the folder is kept as it was given.
  fs::path root = fs::weakly_canonical(fs::absolute(hostFolder, ec), ec);
  if (ec) root = hostFolder;
  Drive& drive = impl_->drives[static_cast<size_t>(index)];
  drive.mapped = true;
  drive.root = root;
  // Mapping a letter again puts it back at the root, as the old current folder belonged to the old
  // host folder.
  drive.current.clear();
  if (!impl_->anyMapped) {
    impl_->current = index;
    impl_->anyMapped = true;
  }
}

bool Dos::DriveMapped(char letter) const {
  const int index = DriveIndex(letter);
  return index >= 0 && impl_->drives[static_cast<size_t>(index)].mapped;
}

int Dos::CurrentDrive() const {
  return impl_->current;
}

bool Dos::SetCurrentDrive(int drive) {
  // The range is tested first, since `drive` is used as an index right after.
  if (drive < 0 || drive >= 26 || !impl_->drives[static_cast<size_t>(drive)].mapped) return false;
  impl_->current = drive;
  return true;
}

std::optional<std::string> Dos::CurrentDirectory(int drive) const {
  // Drives count from 1 here, with 0 for the current one, while SetCurrentDrive counts from 0:
  // drive 3 is index 2, which is C.
  const int index = drive == 0 ? impl_->current : drive - 1;
  if (index < 0 || index >= 26 || !impl_->drives[static_cast<size_t>(index)].mapped) {
    return std::nullopt;
  }
  std::string path = impl_->JoinParts(impl_->drives[static_cast<size_t>(index)].current);
  // ChangeDirectory already refuses a longer path; the cut holds the limit here as well.
  if (path.size() > kMaxCurrentDirectory) path.resize(kMaxCurrentDirectory);
  return path;
}

void Dos::ChangeDirectory(std::string_view path) {
  WithContext("changing to", ShownPath(path), [&] {
    const Resolved target = impl_->Resolve(path);
    if (!target.exists || !target.directory) ThrowDos("Path not found");
    // Function 47h has room for 63 characters; DOS refuses a deeper current directory.
    if (impl_->JoinParts(target.parts).size() > kMaxCurrentDirectory) ThrowDos("Path not found");
    // Comes after the checks, so a refused change leaves the directory as it was. Only the
    // target's drive is touched: "D:\GFX" given on C sets D's directory and C stays the current
    // drive.
    impl_->drives[static_cast<size_t>(target.drive)].current = target.parts;
  });
}

void Dos::SetConsole(DosConsole* console) {
  impl_->console = console;
}

std::optional<DosDeviceName> Dos::DeviceAt(std::string_view path) const {
  return impl_->Device(path);
}

// Neither looks at the host nor checks names or drives, because the other methods call it to
// describe a path before they know whether it is valid.
std::string Dos::ShownPath(std::string_view path) const {
  std::vector<std::string> parts;
  // The names keep their case.
  const int drive = WalkPath(path, impl_->current, impl_->drives, parts,
                             [](std::string_view part) { return std::string(part); });
  std::string out =
      std::string(1, static_cast<char>('A' + drive)) + ":\\" + impl_->JoinParts(parts);
  const std::string_view given = TrimBlanks(path);
  // The walk drops a closing separator, so it is put back. The test for names keeps the root at
  // "C:\" without a second backslash.
  if (!parts.empty() && !given.empty() && IsSeparator(given.back())) out += '\\';
  return out;
}

// Names come out normalized, and an unmapped drive or a bad name throws. The file itself need not
// exist.
std::string Dos::FullPath(std::string_view path) const {
  int drive = 0;
  std::vector<std::string> parts;
  impl_->Parse(path, drive, parts);
  return std::string(1, static_cast<char>('A' + drive)) + ":\\" + impl_->JoinParts(parts);
}

fs::path Dos::HostPath(std::string_view path, bool mustExist) const {
  if (impl_->Device(path)) ThrowDos("File not found");  // a device has no host file
  const Resolved target = impl_->Resolve(path);
  if (mustExist && !target.exists) ThrowDos("File not found");
  return target.host;
}

std::vector<DosEntry> Dos::List(std::string_view folderPath, std::string_view mask) const {
  return WithContext("listing", ShownPath(folderPath),
                     [&] { return ListFolder(folderPath, mask); });
}

std::vector<DosEntry> Dos::ListFolder(std::string_view folderPath, std::string_view mask) const {
  const Resolved folder = impl_->Resolve(folderPath);
  if (!folder.exists || !folder.directory) ThrowDos("Path not found");
  // Parsed once, before the folder is read, so a bad mask is reported without touching the host.
  const std::optional<PaddedName> pattern = ParseMask(mask.empty() ? "*.*" : mask);
  if (!pattern) ThrowDos("Bad file name");
  const std::optional<std::vector<HostFolderEntry>> entries =
      impl_->ReadFolder(folder.host, folder.drive, true);
  if (!entries) ThrowDos("Path not found");
  std::vector<DosEntry> out;
  for (const HostFolderEntry& entry : *entries) {
    if (!MatchesMask(*pattern, entry.dosName)) continue;
    out.push_back({entry.dosName, folder.host / entry.hostName, entry.directory, entry.size,
                   entry.modified, entry.readOnly});
  }
  return out;
}

// Looks the folder up again at each call, so one that has since gone from the host gives "Path not
// found".
fs::path Dos::CurrentHostFolder() const {
  if (!impl_->anyMapped) ThrowDos("Disk not ready");
  const int drive = impl_->current;
  return impl_->ResolveParts(drive, impl_->drives[static_cast<size_t>(drive)].current).host;
}

// --- whole files -----------------------------------------------------------------------------

int Dos::Impl::OpenForWriting(const Resolved& target, int flags) const {
  int fd = -1;
  if (target.exists) {
    if (target.directory) ThrowDos("Path/File access error");
    if (target.readOnly) ThrowDos("Permission denied");
    // No O_CREAT here: if the file has vanished since it was looked up, the open fails and no new
    // file appears under the old name.
    fd = ::open(target.host.c_str(), flags | O_CLOEXEC);
  } else {
    // O_EXCL: never follow a link that the listing did not show.
    fd = ::open(target.host.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Without this, a ListingScope would go on reporting the file as missing, and the next write
    // to it would try to create it again and fail on O_EXCL.
    listings.clear();  // a new name in its folder
  }
  if (fd < 0) ThrowHostError(errno);
  return fd;
}

std::vector<uint8_t> Dos::ReadFile(std::string_view path, size_t most) const {
  std::vector<uint8_t> bytes;
  ReadFileInPieces(path, std::min<size_t>(most, size_t{1} << 20), [&](std::string_view piece) {
    // A device hands over everything in one piece, which may be longer than `most`, so the piece
    // is cut to the room left. With `most` 0 nothing is stored and the reading stops after the
    // first piece.
    const size_t room = most - bytes.size();
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + std::min(room, piece.size()));
    return bytes.size() < most;
  });
  return bytes;
}

void Dos::ReadFileInPieces(std::string_view path, size_t pieceBytes,
                           const std::function<bool(std::string_view)>& each) const {
  WithContext("reading", ShownPath(path), [&] { ReadHostFile(path, pieceBytes, each); });
}

void Dos::ReadHostFile(std::string_view path, size_t pieceBytes,
                       const std::function<bool(std::string_view)>& each) const {
  if (const std::optional<DosDeviceName> device = impl_->Device(path)) {
    // The answer of `each` does not matter, as no second piece follows. An empty device still
    // calls it once, with no bytes.
    each(impl_->ReadWholeDevice(device->kind));
    return;
  }
  const Resolved target = impl_->ResolveFile(path);
  if (!target.exists) ThrowDos("File not found");
  if (target.directory) ThrowDos("Path/File access error");
  FdGuard fd{::open(target.host.c_str(), O_RDONLY | O_CLOEXEC)};
  if (fd.fd < 0) ThrowHostError(errno);
  // One piece's room, no more, however large the file: a small file needs no more than itself.
  struct stat info {};
  const size_t size =
      ::fstat(fd.fd, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
  // With pieces of 1000 bytes, a file of 300 gets a buffer of 300 and one of 5000 gets 1000. The
  // least is 1, because a read into an empty buffer returns 0 and would look like the end of the
  // file.
  std::string piece(std::clamp<size_t>(size, 1, std::max<size_t>(pieceBytes, 1)), '\0');
  // A plain file is read as large as it was when opened: "TYPE F >> F" would otherwise read on
  // into what it appends, without end.
  size_t left = S_ISREG(info.st_mode) ? size : SIZE_MAX;
  while (left > 0) {
    const ssize_t got = ::read(fd.fd, piece.data(), std::min(piece.size(), left));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowHostError(errno);
    }
    // The end may come before `left` runs out, when the file has become shorter since it was
    // opened.
    if (got == 0) return;
    left -= static_cast<size_t>(got);
    // The view is good only during the call: the next read overwrites the buffer.
    if (!each(std::string_view(piece.data(), static_cast<size_t>(got)))) return;
  }
}

void Dos::WriteFile(std::string_view path, const std::vector<uint8_t>& bytes) {
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void Dos::WriteFile(std::string_view path, std::string_view bytes) {
  WriteWholeFile(path, bytes, O_TRUNC);
}

void Dos::AppendFile(std::string_view path, std::string_view bytes) {
  WriteWholeFile(path, bytes, O_APPEND);
}

void Dos::WriteWholeFile(std::string_view path, std::string_view bytes, int flags) {
  WithContext("writing", ShownPath(path), [&] {
    if (const std::optional<DosDeviceName> device = impl_->Device(path)) {
      impl_->WriteDevice(device->kind, bytes);
      return;
    }
    const Resolved target = impl_->ResolveFile(path);
    // Must come before the open, as O_TRUNC empties the file the moment it is opened.
    if (target.exists) impl_->CheckNotOpen(target.host, true);
    FdGuard fd{impl_->OpenForWriting(target, O_WRONLY | flags)};
    WriteAll(fd.fd, bytes);
    // Release runs before CloseWritten, so a close that fails and throws is not repeated by the
    // guard.
    CloseWritten(fd.Release());
  });
}

// A bad name, an unmapped drive or a missing folder counts as not there. Folders and devices count
// as existing.
bool Dos::Exists(std::string_view path) const {
  try {
    if (impl_->Device(path)) return true;
    return impl_->Resolve(path).exists;
  } catch (const DosError&) {
    return false;
  }
}

// --- delete ----------------------------------------------------------------------------------

int Dos::DeleteFiles(std::string_view pattern) {
  return WithContext("deleting", ShownPath(pattern), [&] { return DeleteMatching(pattern); });
}

int Dos::DeleteMatching(std::string_view pattern) {
  pattern = TrimBlanks(pattern);
  if (pattern.empty()) ThrowDos("Bad file name");
  if (impl_->Device(pattern)) ThrowDos("Permission denied");  // a device is no file to delete
  // "GFX\*.TMP" splits into "GFX\" and "*.TMP". A plain "*.TMP" leaves the folder empty, which
  // resolves to the current directory.
  const size_t folderLength = FolderLength(pattern);
  std::string folder(pattern.substr(0, folderLength));
  std::string mask(pattern.substr(folderLength));
  if (!HasWildcards(mask)) {
    // A folder named without a mask stands for all of its files.
    const Resolved named = impl_->Resolve(pattern);
    // Otherwise the name stays as the mask: "A.TXT" goes through the same loop as a wildcard and
    // matches that one name.
    if (named.exists && named.directory) {
      folder = std::string(pattern);
      mask = "*.*";
    }
  }
  // A path such as "A.TXT\" that names no folder arrives here with an empty mask; the folder check
  // below then refuses it.
  if (mask.empty()) mask = "*.*";
  const Resolved where = impl_->Resolve(folder);
  if (!where.exists || !where.directory) ThrowDos("Path not found");
  const std::optional<PaddedName> wanted = ParseMask(mask);
  if (!wanted) ThrowDos("Bad file name");
  // This copy is taken before anything is deleted, so the loop does not depend on a folder that
  // changes under it.
  const std::optional<std::vector<HostFolderEntry>> entries =
      impl_->ReadFolder(where.host, where.drive, true);
  if (!entries) ThrowDos("Path not found");

  // Every file that can go goes; the first refusal is reported afterwards.
  impl_->listings.clear();
  int deleted = 0;
  std::optional<std::string> refusal;
  for (const HostFolderEntry& entry : *entries) {
    if (entry.directory || !MatchesMask(*wanted, entry.dosName)) continue;
    const fs::path host = where.host / entry.hostName;
    try {
      impl_->CheckNotOpen(host, true);
      // Has to be tested here: on a POSIX host, unlink asks for write permission on the folder,
      // not on the file, and would remove a read-only file.
      if (entry.readOnly) ThrowDos("Permission denied");
      if (::unlink(host.c_str()) != 0) ThrowHostError(errno);
      ++deleted;
    } catch (const DosError& error) {
      // With A, B and C matching and only B read-only, A and C are deleted and B's message is
      // kept. Catching inside the loop is what lets C still go.
      if (!refusal) refusal = error.what();
    }
  }
  // The count is lost when a refusal is thrown, so a caller that gets the error cannot assume that
  // nothing was deleted.
  if (refusal) throw DosError(*refusal);
  return deleted;
}

}  // namespace velm
