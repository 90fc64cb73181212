// Screenshots as PNG (libpng's simplified writer).
#include "host/png_writer.h"

#include <png.h>

#include <vector>

namespace velm {

bool WritePng(const std::string& path, const RgbFrame& frame, std::string& error) {
  const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  // Negative sizes would wrap to a huge count, so they are refused before count is used. A buffer
  // longer than the picture is accepted and its tail ignored.
  if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() < count) {
    error = "no picture to write to " + path;
    return false;
  }
  std::vector<uint8_t> rgb;
  rgb.reserve(count * 3);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = frame.pixels[i];
    // The pixel 0x123456 becomes the bytes 12, 34, 56 (hex); the top eight bits are dropped.
    rgb.push_back(static_cast<uint8_t>(p >> 16));
    rgb.push_back(static_cast<uint8_t>(p >> 8));
    rgb.push_back(static_cast<uint8_t>(p));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
    // The message lives inside image, so it is copied before the image is freed.
    error = "cannot write " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace velm
