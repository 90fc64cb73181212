// The numbered files 1 to 255: line files, input items and byte access.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/program_end.h"

namespace velm {

namespace {

constexpr size_t kReadWindow = 65536;
constexpr int kCtrlZ = 0x1A;  // the end of a DOS text file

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
    if (file.Peek() == '\n') file.Take();
  }
}

void RequireMode(bool allowed) {
  if (!allowed) ThrowDos("Bad file mode");
}

bool IsWriter(FileMode mode) {
  return mode == FileMode::Output || mode == FileMode::Append;
}

void Identify(OpenFile& file) {
  struct stat info {};
  if (::fstat(file.fd, &info) == 0) {
    file.device = info.st_dev;
    file.inode = info.st_ino;
  }
}

}  // namespace

OpenFile::~OpenFile() {
  if (fd >= 0) ::close(fd);
}

int OpenFile::Peek() {
  if (next < buffer.size()) {
    const int c = static_cast<unsigned char>(buffer[next]);
    return c == kCtrlZ ? -1 : c;
  }
  if (hostEnd) return -1;
  buffer.resize(kReadWindow);
  ssize_t got = 0;
  do {
    got = ::read(fd, buffer.data(), buffer.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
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
  if (::stat(host.c_str(), &info) != 0) return;
  for (const std::unique_ptr<OpenFile>& file : files) {
    if (!file || file->device != info.st_dev || file->inode != info.st_ino) continue;
    if (writing || IsWriter(file->mode)) ThrowDos("File already open");
  }
}

int Dos::FreeFileNumber() const {
  for (int number = 1; number <= kMaxFiles; ++number) {
    if (!impl_->files[static_cast<size_t>(number)]) return number;
  }
  ThrowDos("Too many files");
}

bool Dos::IsOpen(int number) const {
  return number >= 1 && number <= kMaxFiles && impl_->files[static_cast<size_t>(number)];
}

void Dos::OpenInput(int number, std::string_view path) {
  impl_->CheckNumberFree(number);
  const Resolved target = impl_->ResolveFile(path);
  if (!target.exists) ThrowDos("File not found");
  if (target.directory) ThrowDos("Path/File access error");
  impl_->CheckNotOpen(target.host, false);
  auto file = std::make_unique<OpenFile>();
  file->mode = FileMode::Input;
  file->writable = false;
  file->fd = ::open(target.host.c_str(), O_RDONLY | O_CLOEXEC);
  if (file->fd < 0) ThrowHostError(errno);
  Identify(*file);
  impl_->files[static_cast<size_t>(number)] = std::move(file);
}

void Dos::OpenOutput(int number, std::string_view path) {
  impl_->CheckNumberFree(number);
  const Resolved target = impl_->ResolveFile(path);
  if (target.exists) impl_->CheckNotOpen(target.host, true);
  auto file = std::make_unique<OpenFile>();
  file->mode = FileMode::Output;
  file->fd = impl_->OpenForWriting(target, O_WRONLY | O_TRUNC);
  Identify(*file);
  impl_->files[static_cast<size_t>(number)] = std::move(file);
}

void Dos::OpenAppend(int number, std::string_view path) {
  impl_->CheckNumberFree(number);
  const Resolved target = impl_->ResolveFile(path);
  if (target.exists) impl_->CheckNotOpen(target.host, true);
  auto file = std::make_unique<OpenFile>();
  file->mode = FileMode::Append;
  file->fd = impl_->OpenForWriting(target, O_WRONLY | O_APPEND);
  Identify(*file);
  impl_->files[static_cast<size_t>(number)] = std::move(file);
}

void Dos::OpenBinary(int number, std::string_view path) {
  impl_->CheckNumberFree(number);
  const Resolved target = impl_->ResolveFile(path);
  if (target.exists) impl_->CheckNotOpen(target.host, false);
  auto file = std::make_unique<OpenFile>();
  file->mode = FileMode::Binary;
  if (target.exists && !target.directory && target.readOnly) {
    // A read-only file can still be read byte by byte; writing to it is refused.
    file->writable = false;
    file->fd = ::open(target.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (file->fd < 0) ThrowHostError(errno);
  } else {
    file->fd = impl_->OpenForWriting(target, O_RDWR);
  }
  Identify(*file);
  impl_->files[static_cast<size_t>(number)] = std::move(file);
}

void Dos::OpenByteFile(std::string_view path) {
  Close(kByteFile);
  OpenBinary(kByteFile, path);
}

void Dos::Close(int number) {
  if (number < 1 || number > kMaxFiles) ThrowDos("Bad file number");
  std::unique_ptr<OpenFile>& slot = impl_->files[static_cast<size_t>(number)];
  if (!slot) return;  // closing a number that is not open is no error
  const int fd = slot->fd;
  slot->fd = -1;
  slot.reset();
  if (::close(fd) != 0 && errno != EINTR) ThrowHostError(errno);
}

void Dos::CloseAll() {
  std::optional<DosError> failure;
  for (int number = 1; number <= kMaxFiles; ++number) {
    try {
      Close(number);
    } catch (const DosError& error) {
      if (!failure) failure = error;
    }
  }
  if (failure) throw *failure;
}

std::string Dos::LineInput(int number) {
  OpenFile& file = impl_->File(number);
  RequireMode(file.mode == FileMode::Input);
  if (file.Peek() < 0) ThrowDos("Input past end of file");
  std::string line;
  for (;;) {
    // Copy the run of ordinary characters in one go.
    const size_t start = file.next;
    size_t end = start;
    while (end < file.buffer.size()) {
      const char c = file.buffer[end];
      if (c == '\r' || c == '\n' || c == static_cast<char>(kCtrlZ)) break;
      ++end;
    }
    line.append(file.buffer, start, end - start);
    file.consumed += static_cast<int64_t>(end - start);
    file.next = end;
    const int c = file.Peek();
    if (c < 0) break;
    if (IsLineEnd(c)) {
      TakeLineEnd(file);
      break;
    }
  }
  return line;
}

std::string Dos::InputItem(int number) {
  OpenFile& file = impl_->File(number);
  RequireMode(file.mode == FileMode::Input);
  if (file.Peek() < 0) ThrowDos("Input past end of file");
  while (file.Peek() == ' ' || file.Peek() == '\t') file.Take();
  std::string item;
  if (file.Peek() == '"') {
    file.Take();
    for (int c = file.Peek(); c >= 0 && c != '"' && !IsLineEnd(c); c = file.Peek()) {
      item.push_back(static_cast<char>(c));
      file.Take();
    }
    if (file.Peek() == '"') file.Take();
    // Whatever follows the closing quote up to the separator is not part of the item.
    for (int c = file.Peek(); c >= 0 && c != ',' && !IsLineEnd(c); c = file.Peek()) file.Take();
  } else {
    for (int c = file.Peek(); c >= 0 && c != ',' && !IsLineEnd(c); c = file.Peek()) {
      item.push_back(static_cast<char>(c));
      file.Take();
    }
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
  }
  if (file.Peek() == ',') {
    file.Take();
  } else {
    TakeLineEnd(file);
  }
  return item;
}

bool Dos::Eof(int number) const {
  OpenFile& file = impl_->File(number);
  switch (file.mode) {
    case FileMode::Input:
      return file.Peek() < 0;
    case FileMode::Binary:
      return file.position >= Length(number);
    case FileMode::Output:
    case FileMode::Append:
      break;
  }
  return true;
}

void Dos::WriteLine(int number, std::string_view text) {
  OpenFile& file = impl_->File(number);
  RequireMode(IsWriter(file.mode));
  std::string line(text);
  line += "\r\n";
  WriteAll(file.fd, line);
}

void Dos::Write(int number, std::string_view text) {
  OpenFile& file = impl_->File(number);
  RequireMode(IsWriter(file.mode));
  WriteAll(file.fd, text);
}

int64_t Dos::Length(int number) const {
  const OpenFile& file = impl_->File(number);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) ThrowHostError(errno);
  return static_cast<int64_t>(info.st_size);
}

int64_t Dos::Position(int number) const {
  const OpenFile& file = impl_->File(number);
  switch (file.mode) {
    case FileMode::Input:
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
  OpenFile& file = impl_->File(number);
  RequireMode(file.mode == FileMode::Binary);
  if (position < 1) ThrowDos("Bad record number");
  file.position = position - 1;
}

std::string Dos::ReadBytes(int number, size_t count) {
  OpenFile& file = impl_->File(number);
  RequireMode(file.mode == FileMode::Binary);
  std::string bytes(count, '\0');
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
}

void Dos::WriteBytes(int number, std::string_view bytes) {
  OpenFile& file = impl_->File(number);
  RequireMode(file.mode == FileMode::Binary);
  if (!file.writable) ThrowDos("Permission denied");
  WriteAllAt(file.fd, bytes, file.position);
  file.position += static_cast<int64_t>(bytes.size());
}

}  // namespace velm
