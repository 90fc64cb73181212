/*
 * Decodes through libpng's simplified interface in two steps: the header gives the size of the
 * buffer, then the pixels fill it.
 */
#include "support/png_reader.h"

#include <png.h>

namespace velm::testing {

std::optional<Png> ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  // Must be set before PNG_IMAGE_SIZE, which takes the bytes per pixel from it.
  image.format = PNG_FORMAT_RGB;
  Png png;
  png.width = static_cast<int>(image.width);
  png.height = static_cast<int>(image.height);
  png.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return png;
}

}  // namespace velm::testing
