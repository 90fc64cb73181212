#pragma once
// A drive C: for fuzz targets whose inputs touch files: a temporary folder made once per process
// and removed at its end.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace velm::fuzz {

class FuzzDrive {
 public:
  explicit FuzzDrive(const std::string& name)
      : root_(std::filesystem::temp_directory_path() /
              ("velm-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root_);
  }
  ~FuzzDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  FuzzDrive(const FuzzDrive&) = delete;
  FuzzDrive& operator=(const FuzzDrive&) = delete;

  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// The input as bytes of text.
inline std::string InputText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace velm::fuzz
