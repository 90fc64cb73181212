// Writes the shipped splash picture, velm.bsv, into the given folder (default root/gfx).

#include <iostream>
#include <string>

#include "picture_formats.h"
#include "splash_picture.h"

// Draws the splash on an emulated display, captures it and writes it to the chosen folder; exit
// code 2 means the usage text was shown, 1 that capturing or writing failed.
int main(int argc, char** argv) {
  std::string folder;
  std::string error;
  if (!velm::tools::OutputFolder(argc, argv, folder, error)) {
    std::cerr << error << '\n';
    return 2;
  }
  size_t bytes = 0;
  const velm::ImageBuffer image = velm::tools::MakeSplashImage(bytes);
  // A failed capture still returns a buffer, so only the zero count reveals it.
  if (bytes == 0) {
    std::cerr << argv[0] << ": the display refused to capture the picture\n";
    return 1;
  }
  const std::string path = folder + "/velm.bsv";
  if (!velm::tools::WriteBytes(
          path,
          velm::tools::EncodeImageFile(image, bytes, velm::tools::kSplashSegment,
                                       velm::tools::kSplashOffset),
          error)) {
    std::cerr << argv[0] << ": " << error << '\n';
    return 1;
  }
  // The count leaves out the 7-byte file header, so the file is 7 bytes longer.
  std::cout << "wrote " << path << " (" << bytes << " bytes of image)\n";
  return 0;
}
