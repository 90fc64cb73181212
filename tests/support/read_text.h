#pragma once
// The whole of a file as a string (empty when it cannot be read), for logs, states and replays.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velm::testing {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace velm::testing
