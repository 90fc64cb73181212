#pragma once
// Reads a PNG file back as RGB pixels, for tests that compare screenshots by their pixels.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace velm::testing {

struct Png {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // three bytes a pixel, rows top down
  uint32_t At(int x, int y) const {
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return static_cast<uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  }
};

// nullopt when the file is missing or no PNG.
std::optional<Png> ReadPng(const std::filesystem::path& path);

}  // namespace velm::testing
