#pragma once
// The DOS model: drives mapped to host folders, a current directory per drive, DOS path rules
// (backslashes, "." and "..", case-insensitive names, 8.3 aliases, never above a drive's root),
// numbered files with line, input-item and byte access, and wildcard delete. Failures throw
// DosError with the DOS message.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

// One directory entry as DOS shows it.
struct DosEntry {
  std::string name;  // 8.3 name as DIR shows it, upper case, e.g. "VELM.INI", "LONGFI~1.TXT"
  std::filesystem::path host;
  bool directory = false;
  uint64_t size = 0;
  std::filesystem::file_time_type modified{};
  bool readOnly = false;  // the host file has no write permission for anyone
};

struct DosDeviceName;

// The console device CON: written text goes to the screen, read text comes from the keyboard.
class DosConsole {
 public:
  virtual ~DosConsole() = default;
  virtual void Write(std::string_view bytes) = 0;
  // One line typed at the keyboard with its line end (CR LF); a Ctrl-Z typed ends the input
  // and is the last byte.
  virtual std::string ReadLine() = 0;
};

// Part of a line read from a line file.
struct LinePiece {
  std::string text;
  bool ended = false;  // the line end (or the file's end) was reached and taken
};

class Dos {
 public:
  static constexpr int kMaxFiles = 255;
  // A line read keeps at most this many characters, the longest string the old PC held; the
  // rest of a longer line is read and dropped up to its line end, so the next read starts at
  // the next line. Input items are held to the same length.
  static constexpr size_t kMaxLineLength = 32767;

  Dos();
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // While one lives, each folder is listed once, for a run of file operations that nothing
  // else changes the folders during (a screen saved in six pieces). Files this Dos creates or
  // deletes meanwhile are seen all the same.
  class ListingScope {
   public:
    explicit ListingScope(const Dos& dos);
    ~ListingScope();
    ListingScope(const ListingScope&) = delete;
    ListingScope& operator=(const ListingScope&) = delete;

   private:
    const Dos& dos_;
  };

  // How many times a host folder was read so far (to see that an operation lists each once).
  uint64_t FolderReads() const;
  // Drops the folders a ListingScope keeps: a program of the host ran and may have changed them.
  void ForgetListings() const;

  // Drive letter 'A'-'Z' to a host folder; the first mapped drive becomes current. Host names
  // that are no 8.3 name appear as NAME~N.EXT; links are followed only when they stay inside
  // the drive's folder.
  void MapDrive(char letter, const std::filesystem::path& hostFolder);
  bool DriveMapped(char letter) const;

  int CurrentDrive() const;         // function 19h: 0 = A
  bool SetCurrentDrive(int drive);  // false for an unmapped drive
  // Function 47h: the current directory of drive d (1 = A, 0 = current) without drive and
  // leading "\", at most 64 bytes; nullopt for an unmapped drive (the carry flag).
  std::optional<std::string> CurrentDirectory(int drive) const;
  // CD: throws "Path not found" / "Disk not ready".
  void ChangeDirectory(std::string_view path);

  // Where CON goes and comes from; without a console, CON reads as empty and writing to it
  // goes nowhere.
  void SetConsole(DosConsole* console);

  // The device a path names: a reserved name (CON, NUL, CLOCK$, PRN, AUX, COM1-COM4, LPT1-LPT3,
  // with any extension or a colon) as the last name, in a folder that exists ("Path not found"
  // otherwise). Devices are never host files: opening, reading, writing, deleting and listing
  // reach the device. NUL and CLOCK$ take everything and read as empty; CON is the screen and the
  // keyboard; the printers (no printer attached) read as empty and refuse writing with "Device
  // timeout"; AUX and COM1-COM4 (nothing attached) refuse reading and writing with "Device
  // timeout". Deleting a device is "Permission denied".
  std::optional<DosDeviceName> DeviceAt(std::string_view path) const;

  // The path as reports show it: drive and folders from the root, names as they were given
  // ("C:\gfx\walpaper.bmp"); a relative path is put after the current directory.
  std::string ShownPath(std::string_view path) const;

  // Full DOS form of a path ("C:\GFX\VELM.BSV"), resolved against the current drive and
  // directory.
  std::string FullPath(std::string_view path) const;
  // The host file a DOS path names. With mustExist, throws "File not found" / "Path not found";
  // otherwise only the folder must exist (a new file is created under its DOS name, upper case).
  std::filesystem::path HostPath(std::string_view path, bool mustExist) const;
  // The entries of a folder, matching an 8.3 wildcard mask ("*.*", "*.BAS", "A?.TXT"), sorted
  // by name; "." and ".." are not among them.
  std::vector<DosEntry> List(std::string_view folderPath, std::string_view mask) const;
  // The host folder of the current directory of the current drive.
  std::filesystem::path CurrentHostFolder() const;

  // Numbered files, 1 to 255, each a real host handle. "Bad file number" outside 1-255 or for
  // a number that is not open, "File already open" for a number in use or for a file that is
  // being written under another number; "Bad file mode" for a call the file's mode does not
  // allow.
  int FreeFileNumber() const;  // lowest free number; throws "Too many files" when none
  bool IsOpen(int number) const;
  void OpenInput(int number, std::string_view path);   // line files, reading
  void OpenOutput(int number, std::string_view path);  // line files, writing (truncates)
  void OpenAppend(int number, std::string_view path);
  // Byte access; a missing file is created empty, and then the result is true.
  // A file that velm may only read opens all the same; writing to it is "Permission denied".
  bool OpenBinary(int number, std::string_view path);
  // File 255 is the number for byte access. Its users hand it over without closing it (the
  // picture reader leaves it open), so each one closes it first, then opens `path` under it.
  static constexpr int kByteFile = 255;
  bool OpenByteFile(std::string_view path);
  // The same for a file that is there; a missing one is not made: false, and nothing is open.
  bool OpenByteFileIfPresent(std::string_view path);
  void Close(int number);  // a number that is not open: nothing happens
  void CloseAll();

  // Line files end at the host end or at a Ctrl-Z; reading past it: "Input past end of file".
  // A line without its end (CR LF, LF, or CR alone), at most kMaxLineLength characters.
  std::string LineInput(int number);
  // At most `keep` characters of the current line, then at most `pass` more passed over in
  // search of its end; when neither finds it, the next read goes on inside the same line.
  // Reading at the file's end: "Input past end of file".
  LinePiece ReadLinePiece(int number, size_t keep, size_t pass);
  // Leading blanks skipped; ends at a comma or the line end (trailing blanks dropped); an item
  // in double quotes may hold commas; an empty line gives an empty item.
  std::string InputItem(int number);
  bool Eof(int number) const;  // byte files: the position is at or past the length
  void WriteLine(int number, std::string_view text);  // text + CR LF
  void Write(int number, std::string_view text);

  int64_t Length(int number) const;
  // LOC: position of the last byte read or written, 0 after opening, p - 1 after Seek(p).
  // Line files: the bytes read so far.
  int64_t Position(int number) const;
  void Seek(int number, int64_t position);          // from 1; below 1: "Bad record number"
  std::string ReadBytes(int number, size_t count);  // past the end: fewer (or zero) bytes
  // At the position, extending the file. A read-only file opens for bytes all the same, but
  // writing to it is "Permission denied".
  void WriteBytes(int number, std::string_view bytes);

  // Whole files, for image files and the like: at most `most` bytes of the file (the rest of a
  // longer one is not read), so no file is held in memory beyond what its reader can use.
  static constexpr size_t kWholeFileLimit = size_t{16} << 20;
  std::vector<uint8_t> ReadFile(std::string_view path, size_t most = kWholeFileLimit) const;
  // A file of any size a piece at a time: `each` gets pieces of at most `pieceBytes` bytes in
  // order (a device gives all it has in one), until the end or until it gives false.
  void ReadFileInPieces(std::string_view path, size_t pieceBytes,
                        const std::function<bool(std::string_view)>& each) const;
  void WriteFile(std::string_view path, const std::vector<uint8_t>& bytes);
  void WriteFile(std::string_view path, std::string_view bytes);
  void AppendFile(std::string_view path, std::string_view bytes);  // created when missing
  bool Exists(std::string_view path) const;

  // Deletes every file matching a path with wildcards; no match deletes nothing. A folder named
  // without a mask stands for its files; folders are never deleted. Open and read-only files
  // stay: the others are deleted, then the first refusal is thrown. Returns how many went.
  int DeleteFiles(std::string_view pattern);

 private:
  void OpenWriter(int number, std::string_view path, bool append);
  // With `create`, a missing file is made and the result says whether it was; without, a
  // missing file opens nothing and the result says whether one opened.
  bool OpenBinaryFile(int number, std::string_view path, bool create);
  std::vector<DosEntry> ListFolder(std::string_view folderPath, std::string_view mask) const;
  void ReadHostFile(std::string_view path, size_t pieceBytes,
                    const std::function<bool(std::string_view)>& each) const;
  void WriteWholeFile(std::string_view path, std::string_view bytes, int flags);
  int DeleteMatching(std::string_view pattern);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velm
