// The numbered files 1 to 255: line files, input items and byte access.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/program_end.h"

namespace velm {

namespace {

// Carries out the operations on numbered files: a table slot holds either a host descriptor or a
// device, and the public methods look it up and check its mode before touching it. Opens go
// through OpenNumbered, which fills the slot only once the open has succeeded. Line files are read
// through a window that Peek refills and Take steps through, while byte files keep their own
// offset and use pread and pwrite, so the two kinds of position never mix. Errors raised inside
// WithContext or WithFile pick up the action and the path on their way out.
constexpr size_t kReadWindow = 65536;
constexpr int kCtrlZ = 0x1A;  // the end of a DOS text file

// A short write is no failure: if 60 of 100 bytes go out, the loop writes the other 40 at offset +
// 60. The caller's offset is a copy, so WriteBytes has to advance the file's position itself.
void WriteAllAt(int fd, std::string_view bytes, int64_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowHostError(errno);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
    offset += written;
  }
}

bool IsLineEnd(int c) {
  return c == '\r' || c == '\n';
}

// Consumes one line end: CR LF, LF, or a CR alone.
void TakeLineEnd(OpenFile& file) {
  const int c = file.Peek();
  if (c == '\n') {
    file.Take();
  } else if (c == '\r') {
    file.Take();
    // This Peek may refill the window, so a CR LF split between two windows still counts as one
    // line end.
    if (file.Peek() == '\n') file.Take();
  }
}

void RequireMode(bool allowed) {
  if (!allowed) ThrowDos("Bad file mode");
}

bool IsWriter(FileMode mode) {
  return mode == FileMode::Output || mode == FileMode::Append;
}

// Identity is taken from the open descriptor, so CheckNotOpen recognises the same file even when
// it is reached by another path or a hard link.
void Identify(OpenFile& file) {
  struct stat info {};
  if (::fstat(file.fd, &info) == 0) {
    file.hostDevice = info.st_dev;
    file.inode = info.st_ino;
  }
}

}  // namespace

OpenFile::~OpenFile() {
  if (fd >= 0) ::close(fd);
}

// Looking does not consume: the character stays until Take. A Ctrl-Z is never stepped over here,
// so once it is reached every later Peek gives -1 again, even with bytes behind it.
int OpenFile::Peek() {
  if (next < buffer.size()) {
    // The unsigned cast keeps bytes from 0x80 up apart from the end mark: 0xFF gives 255, not -1.
    const int c = static_cast<unsigned char>(buffer[next]);
    return c == kCtrlZ ? -1 : c;
  }
  if (hostEnd) return -1;
  if (device) {
    if (*device == DosDeviceKind::Serial) ThrowDos("Device timeout");
    // Reading the printer, NUL, or CON without a console is at its end at once; only the serial
    // device fails.
    if (*device != DosDeviceKind::Console || console == nullptr) {
      hostEnd = true;
      return -1;
    }
    buffer = console->ReadLine();
    next = 0;
    // An empty answer from the console means its end. Setting hostEnd first makes the call below
    // return -1 instead of asking for another line.
    if (buffer.empty()) hostEnd = true;
    return Peek();
  }
  buffer.resize(kReadWindow);
  ssize_t got = 0;
  do {
    got = ::read(fd, buffer.data(), buffer.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    // The window was enlarged for the read and holds no file data after a failure; emptying it
    // keeps a later Peek from handing out those bytes.
    buffer.clear();
    ThrowHostError(errno);
  }
  buffer.resize(static_cast<size_t>(got));
  next = 0;
  if (got == 0) {
    hostEnd = true;
    return -1;
  }
  return Peek();
}

void OpenFile::Put(std::string_view bytes) {
  if (device) {
    if (console != nullptr && *device == DosDeviceKind::Console) console->Write(bytes);
    // An empty write to the printer or serial port succeeds, as nothing would have to go out. NUL
    // matches neither test and swallows everything.
    if (!bytes.empty() && (*device == DosDeviceKind::Printer || *device == DosDeviceKind::Serial)) {
      ThrowDos("Device timeout");
    }
    return;
  }
  WriteAll(fd, bytes);
}

// Must not go through File: it runs while a DosError is being handled, and a bad or closed number
// has to give a text rather than a second error.
std::string Dos::Impl::NumberPath(int number) const {
  if (number >= 1 && number <= kMaxFiles && files[static_cast<size_t>(number)]) {
    return files[static_cast<size_t>(number)]->shownPath;
  }
  return "file number " + std::to_string(number);
}

OpenFile& Dos::Impl::File(int number) const {
  if (number < 1 || number > kMaxFiles || !files[static_cast<size_t>(number)]) {
    ThrowDos("Bad file number");
  }
  return *files[static_cast<size_t>(number)];
}

void Dos::Impl::CheckNumberFree(int number) const {
  if (number < 1 || number > kMaxFiles) ThrowDos("Bad file number");
  if (files[static_cast<size_t>(number)]) ThrowDos("File already open");
}

void Dos::Impl::CheckNotOpen(const std::filesystem::path& host, bool writing) const {
  // With no file open there is nothing to compare, and no need to ask the host.
  if (std::none_of(files.begin(), files.end(), [](const auto& file) { return file != nullptr; })) {
    return;
  }
  struct stat info {};
  // A path the host cannot stat has no identity to compare, so it is treated as not open and any
  // error is left to the open itself.
  if (::stat(host.c_str(), &info) != 0) return;
  for (const std::unique_ptr<OpenFile>& file : files) {
    if (!file || file->device || file->hostDevice != info.st_dev || file->inode != info.st_ino) {
      continue;
    }
    // Readers may share a file with each other and with byte files; one Output or Append entry
    // shuts out everyone else, and a new Output or Append open tolerates no other entry.
    if (writing || IsWriter(file->mode)) ThrowDos("File already open");
  }
}

// Gives the lowest free number but does not reserve it: two calls with no open between them give
// the same number.
int Dos::FreeFileNumber() const {
  for (int number = 1; number <= kMaxFiles; ++number) {
    if (!impl_->files[static_cast<size_t>(number)]) return number;
  }
  ThrowDos("Too many files");
}

bool Dos::IsOpen(int number) const {
  return number >= 1 && number <= kMaxFiles && impl_->files[static_cast<size_t>(number)];
}

std::unique_ptr<OpenFile> Dos::Impl::OpenDevice(FileMode mode, DosDeviceKind kind,
                                                std::string_view path) const {
  auto file = std::make_unique<OpenFile>();
  file->mode = mode;
  // With device set, fd stays -1, so Peek and Put must test device before they use the descriptor.
  file->device = kind;
  file->console = console;
  file->shownPath = std::string(path);
  return file;
}

template <typename Host>
bool Dos::Impl::OpenNumbered(int number, std::string_view path, const std::string& shown,
                             FileMode mode, Host&& host) {
  return WithContext("opening", shown, [&] {
    CheckNumberFree(number);
    if (const std::optional<DosDeviceName> device = Device(path)) {
      files[static_cast<size_t>(number)] = OpenDevice(mode, device->kind, shown);
      return true;
    }
    const Resolved target = ResolveFile(path);
    auto file = std::make_unique<OpenFile>();
    file->mode = mode;
    file->shownPath = shown;
    // A false here leaves the slot empty. The caller cannot tell it from a successful host open by
    // the result, which says only whether a device was opened, so OpenBinaryFile keeps its own
    // `exists`.
    if (!host(target, *file)) return false;
    Identify(*file);
    // The entry enters the table last. If anything above throws, the local owner closes the
    // descriptor and the number stays free.
    files[static_cast<size_t>(number)] = std::move(file);
    return false;
  });
}

void Dos::OpenInput(int number, std::string_view path) {
  impl_->OpenNumbered(number, path, ShownPath(path), FileMode::Input,
                      [&](const Resolved& target, OpenFile& file) {
                        if (!target.exists) ThrowDos("File not found");
                        if (target.directory) ThrowDos("Path/File access error");
                        impl_->CheckNotOpen(target.host, false);
                        file.writable = false;
                        file.fd = ::open(target.host.c_str(), O_RDONLY | O_CLOEXEC);
                        if (file.fd < 0) ThrowHostError(errno);
                        return true;
                      });
}

// Output and append: the file is made when missing.
void Dos::OpenWriter(int number, std::string_view path, bool append) {
  impl_->OpenNumbered(number, path, ShownPath(path), append ? FileMode::Append : FileMode::Output,
                      [&](const Resolved& target, OpenFile& file) {
                        // Has to come before the open, because O_TRUNC would empty a file that
                        // another number is still using.
                        if (target.exists) impl_->CheckNotOpen(target.host, true);
                        file.fd =
                            impl_->OpenForWriting(target, O_WRONLY | (append ? O_APPEND : O_TRUNC));
                        return true;
                      });
}

void Dos::OpenOutput(int number, std::string_view path) {
  OpenWriter(number, path, false);
}

void Dos::OpenAppend(int number, std::string_view path) {
  OpenWriter(number, path, true);
}

bool Dos::OpenBinary(int number, std::string_view path) {
  return OpenBinaryFile(number, path, true);
}

// The meaning of the result depends on create. With create on, true means the file was newly made,
// so an existing file gives false although it is open. With create off, true means something was
// opened and false means the file is missing and the number is still free.
bool Dos::OpenBinaryFile(int number, std::string_view path, bool create) {
  bool exists = false;
  const bool device = impl_->OpenNumbered(
      number, path, ShownPath(path), FileMode::Binary, [&](const Resolved& target, OpenFile& file) {
        exists = target.exists;
        if (!target.exists && !create) return false;
        if (target.exists) impl_->CheckNotOpen(target.host, false);
        if (!target.exists || target.directory) {
          file.fd = impl_->OpenForWriting(target, O_RDWR);
          return true;
        }
        // A file that may not be written (read-only, or on a folder velm may only read) can
        // still be read byte by byte; writing to it is refused.
        file.fd = target.readOnly ? -1 : ::open(target.host.c_str(), O_RDWR | O_CLOEXEC);
        // readOnly is tested before errno because no open was tried in that case and errno would
        // be left over from some earlier call. Other failures, such as running out of descriptors,
        // are not retried and are thrown below.
        if (file.fd < 0 &&
            (target.readOnly || errno == EACCES || errno == EPERM || errno == EROFS)) {
          file.writable = false;
          file.fd = ::open(target.host.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (file.fd < 0) ThrowHostError(errno);
        return true;
      });
  // Made: a missing file was created. Present (create off): a file or device is open.
  if (device) return !create;  // a device is always there, and never made
  return create ? !exists : exists;
}

bool Dos::OpenByteFile(std::string_view path) {
  // The byte file reuses one fixed number, so the previous one must go first or CheckNumberFree
  // would refuse the open. With nothing open this does nothing.
  Close(kByteFile);
  return OpenBinary(kByteFile, path);
}

bool Dos::OpenByteFileIfPresent(std::string_view path) {
  Close(kByteFile);
  return OpenBinaryFile(kByteFile, path, false);
}

void Dos::Close(int number) {
  impl_->WithFile("closing", number, [&] {
    if (number < 1 || number > kMaxFiles) ThrowDos("Bad file number");
    std::unique_ptr<OpenFile>& slot = impl_->files[static_cast<size_t>(number)];
    if (!slot) return;  // closing a number that is not open is no error
    const int fd = slot->fd;
    // Takes the descriptor away from the entry so that its destructor does not close it too; a
    // second close could hit an unrelated file that was given the same descriptor. The slot is
    // emptied before the close, so the number is free even if the close fails.
    slot->fd = -1;
    slot.reset();
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) ThrowHostError(errno);
  });
}

void Dos::CloseAll() {
  std::optional<DosError> failure;
  for (int number = 1; number <= kMaxFiles; ++number) {
    try {
      Close(number);
    } catch (const DosError& error) {
      // A failing close does not stop the rest: the remaining numbers are still closed, and the
      // first error is thrown at the end.
      if (!failure) failure = error;
    }
  }
  if (failure) throw *failure;
}

// Keeps up to `keep` characters, then skips up to `pass` more, and leaves anything beyond for the
// next call. With keep 5 and pass 2 on a line of 10, the text gets 5, the file moves on by 7, and
// the next call starts at the 8th character. `ended` is set only when the line end or the end of
// the file was reached.
LinePiece Dos::ReadLinePiece(int number, size_t keep, size_t pass) {
  return impl_->WithFile("reading", number, [&] {
    OpenFile& file = impl_->File(number);
    RequireMode(file.mode == FileMode::Input);
    if (file.Peek() < 0) ThrowDos("Input past end of file");
    LinePiece piece;
    size_t passed = 0;
    for (;;) {
      // The run of ordinary characters in the window, kept or passed over in one go.
      const size_t start = file.next;
      size_t end = start;
      while (end < file.buffer.size()) {
        const char c = file.buffer[end];
        if (c == '\r' || c == '\n' || c == static_cast<char>(kCtrlZ)) break;
        ++end;
      }
      const size_t run = end - start;
      // The text never grows beyond keep, so this subtraction cannot wrap below zero.
      const size_t kept = std::min(run, keep - piece.text.size());
      piece.text.append(file.buffer, start, kept);
      const size_t dropped = std::min(run - kept, pass - passed);
      passed += dropped;
      file.next += kept + dropped;
      file.consumed += static_cast<int64_t>(kept + dropped);
      if (kept + dropped < run) return piece;  // both limits reached inside the line
      // The whole run is used up here, so Peek sees a line end, the end of the file, or the first
      // character of a new window, in which case the loop goes on with the same line. A line that
      // fits the limits exactly also has its line end taken.
      const int c = file.Peek();
      if (c < 0 || IsLineEnd(c)) {
        TakeLineEnd(file);
        piece.ended = true;
        return piece;
      }
    }
  });
}

std::string Dos::LineInput(int number) {
  // The unlimited pass drops the part of an overlong line past kMaxLineLength, so the next read
  // starts on a new line.
  return ReadLinePiece(number, kMaxLineLength, SIZE_MAX).text;
}

// Takes one item and the single separator after it. From `"A, B" x,5` the first call gives `A, B`,
// dropping the x, and the second gives 5. Blanks around an unquoted item are removed, those inside
// quotes are kept, and a comma right before a line end leaves one more, empty item.
std::string Dos::InputItem(int number) {
  return impl_->WithFile("reading", number, [&] {
    OpenFile& file = impl_->File(number);
    RequireMode(file.mode == FileMode::Input);
    if (file.Peek() < 0) ThrowDos("Input past end of file");
    while (file.Peek() == ' ' || file.Peek() == '\t') file.Take();
    std::string item;
    // Characters past the longest item are read and dropped up to the item's end.
    const auto keep = [&](int c) {
      if (item.size() < kMaxLineLength) item.push_back(static_cast<char>(c));
      file.Take();
    };
    if (file.Peek() == '"') {
      file.Take();
      // A quoted item also stops at a line end, so a missing closing quote cannot swallow the
      // following lines.
      for (int c = file.Peek(); c >= 0 && c != '"' && !IsLineEnd(c); c = file.Peek()) keep(c);
      if (file.Peek() == '"') file.Take();
      // Whatever follows the closing quote up to the separator is not part of the item.
      for (int c = file.Peek(); c >= 0 && c != ',' && !IsLineEnd(c); c = file.Peek()) file.Take();
    } else {
      for (int c = file.Peek(); c >= 0 && c != ',' && !IsLineEnd(c); c = file.Peek()) keep(c);
      while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
    }
    if (file.Peek() == ',') {
      file.Take();
    } else {
      TakeLineEnd(file);
    }
    return item;
  });
}

bool Dos::Eof(int number) const {
  return impl_->WithFile("reading", number, [&] {
    OpenFile& file = impl_->File(number);
    switch (file.mode) {
      case FileMode::Input:
        // On CON this may wait for a typed line, which stays in the window for the next read.
        return file.Peek() < 0;
      case FileMode::Binary:
        // Length gives 0 for a device, so a byte file on a device reports its end at once,
        // whatever ReadBytes could still get.
        return file.position >= Length(number);
      case FileMode::Output:
      case FileMode::Append:
        break;
    }
    return true;
  });
}

void Dos::WriteLine(int number, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  // The text and its CR LF go out in one Write, so the file or console gets them as one piece.
  Write(number, line);
}

void Dos::Write(int number, std::string_view text) {
  impl_->WithFile("writing", number, [&] {
    OpenFile& file = impl_->File(number);
    RequireMode(IsWriter(file.mode));
    file.Put(text);
  });
}

int64_t Dos::Length(int number) const {
  return impl_->WithFile("reading", number, [&] {
    const OpenFile& file = impl_->File(number);
    if (file.device) return int64_t{0};
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) ThrowHostError(errno);
    return static_cast<int64_t>(info.st_size);
  });
}

int64_t Dos::Position(int number) const {
  const OpenFile& file = impl_->File(number);
  switch (file.mode) {
    case FileMode::Input:
      // Counts the bytes taken, line ends included: after reading the line AB and its CR LF this
      // is 4. Characters merely waiting in the window are not counted.
      return file.consumed;
    case FileMode::Binary:
      return file.position;
    case FileMode::Output:
    case FileMode::Append:
      break;
  }
  return Length(number);
}

void Dos::Seek(int number, int64_t position) {
  impl_->WithFile("positioning", number, [&] {
    OpenFile& file = impl_->File(number);
    RequireMode(file.mode == FileMode::Binary);
    if (position < 1) ThrowDos("Bad record number");
    // Callers count from 1 and the file from 0, so Seek 1 is the first byte. A place past the end
    // is accepted: reads there give nothing, and a write makes the file longer, with zero bytes in
    // the gap.
    file.position = position - 1;
  });
}

// Fewer bytes than asked for means the end was met. In a 10-byte file after Seek 8, asking for 5
// gives 3 bytes and leaves the position at 10, where Eof is true.
std::string Dos::ReadBytes(int number, size_t count) {
  return impl_->WithFile("reading", number, [&] {
    OpenFile& file = impl_->File(number);
    RequireMode(file.mode == FileMode::Binary);
    std::string bytes;
    if (file.device) {
      // What the device gives, up to its end (CON: the lines typed, up to a Ctrl-Z).
      while (bytes.size() < count && file.Peek() >= 0) {
        bytes.push_back(file.buffer[file.next]);
        file.Take();
      }
      file.position += static_cast<int64_t>(bytes.size());
      return bytes;
    }
    bytes.assign(count, '\0');
    size_t got = 0;
    while (got < count) {
      const ssize_t n = ::pread(file.fd, bytes.data() + got, count - got,
                                file.position + static_cast<int64_t>(got));
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowHostError(errno);
      }
      if (n == 0) break;  // past the end: fewer bytes, no error
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    file.position += static_cast<int64_t>(got);
    return bytes;
  });
}

void Dos::WriteBytes(int number, std::string_view bytes) {
  impl_->WithFile("writing", number, [&] {
    OpenFile& file = impl_->File(number);
    RequireMode(file.mode == FileMode::Binary);
    if (!file.writable) ThrowDos("Permission denied");
    if (file.device) {
      file.Put(bytes);
    } else {
      WriteAllAt(file.fd, bytes, file.position);
    }
    // Reached only when everything was written; after an error the position stays where the write
    // began, even if some bytes already reached the file.
    file.position += static_cast<int64_t>(bytes.size());
  });
}

}  // namespace velm
