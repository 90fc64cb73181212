// Writes the shipped wallpaper, wallpapr.bmp (an 8.3 name, as DOS needs), into the given
// folder (default root/gfx).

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
  const std::string path = folder + "/wallpapr.bmp";
  if (!velm::tools::WriteBytes(path, velm::tools::EncodeBmp4(velm::tools::MakeWallpaper()),
                               error)) {
    std::cerr << argv[0] << ": " << error << '\n';
    return 1;
  }
  std::cout << "wrote " << path << '\n';
  return 0;
}
