// Writes the shipped icon pictures, program.ico (EXE and COM entries) and file.ico (every other
// entry), into the given folder (default root/gfx).

#include <iostream>
#include <string>

#include "icon_pictures.h"
#include "picture_formats.h"

int main(int argc, char** argv) {
  std::string folder;
  std::string error;
  if (!velm::tools::OutputFolder(argc, argv, folder, error)) {
    std::cerr << error << '\n';
    return 2;
  }
  const struct {
    const char* name;
    velm::tools::IndexedPicture picture;
  } icons[] = {{"program.ico", velm::tools::MakeProgramIcon()},
               {"file.ico", velm::tools::MakeFileIcon()}};
  for (const auto& icon : icons) {
    const std::string path = folder + "/" + icon.name;
    if (!velm::tools::WriteBytes(path, velm::tools::EncodeIco4({icon.picture}), error)) {
      std::cerr << argv[0] << ": " << error << '\n';
      return 1;
    }
    std::cout << "wrote " << path << '\n';
  }
  return 0;
}
