/*
 * Gives a test a uniquely named folder under the system's temporary directory, with helpers that
 * read, write and look up paths relative to it. Two free functions set a file's time and take its
 * write permission away. The destructor gives the owner's rights back before it deletes, so a test
 * can leave read-only files behind.
 */
#pragma once
// A scratch host folder for one test, removed with everything in it at the end.

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace velm::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velm-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in pattern itself; path_ is set only when the
    // folder was made.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    // Errors go into ec because a destructor must not throw.
    std::error_code ec;
    // Give write permission back so that read-only fixtures can go too.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      // Changing permissions follows a link, which could alter a file outside the folder. A
      // subfolder gets its rights before the increment that enters it.
      if (!it->is_symlink(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
      }
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

  // Writes a host file (folders on the way are made).
  std::filesystem::path Write(std::string_view relative, std::string_view content) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps "\r\n" as given. The unnamed stream closes at the end of the statement, so
    // the file is complete on return.
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }
  std::filesystem::path Folder(std::string_view relative) const {
    const std::filesystem::path folder = path_ / relative;
    std::filesystem::create_directories(folder);
    return folder;
  }
  std::string Read(std::string_view relative) const {
    // A missing file reads as an empty string; Has tells the two apart.
    std::ifstream file(path_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  bool Has(std::string_view relative) const {
    std::error_code ec;
    // The link itself is looked at, so one whose target is gone still counts.
    return std::filesystem::exists(std::filesystem::symlink_status(path_ / relative, ec));
  }

 private:
  std::filesystem::path path_;
};

// Sets a host file's modification time to a local date and time.
inline void SetLocalTime(const std::filesystem::path& path, int year, int month, int day, int hour,
                         int minute) {
  std::tm local{};
  // tm counts years from 1900 and months from 0: February 1995 is 95 and 1.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  // -1 lets mktime work out whether summer time applies on that date.
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  const auto system = std::chrono::system_clock::from_time_t(seconds);
  std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(system));
}

inline void MakeReadOnly(const std::filesystem::path& path) {
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

}  // namespace velm::testing
