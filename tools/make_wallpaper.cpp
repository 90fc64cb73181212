// Writes the shipped wallpaper, wallpaper.bmp, into the given folder (default root/gfx).

#include <iostream>
#include <string>

#include "picture_formats.h"
#include "wallpaper_picture.h"

int main(int argc, char** argv) {
  std::string folder;
  std::string error;
  if (!velm::tools::OutputFolder(argc, argv, folder, error)) {
    std::cerr << error << '\n';
    return 2;
  }
  const std::string path = folder + "/wallpaper.bmp";
  if (!velm::tools::WriteBytes(path, velm::tools::EncodeBmp4(velm::tools::MakeWallpaper()),
                               error)) {
    std::cerr << argv[0] << ": " << error << '\n';
    return 1;
  }
  std::cout << "wrote " << path << '\n';
  return 0;
}
