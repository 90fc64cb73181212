#include "shell/directory_path.h"

#include "shell/shell.h"

namespace velm {

std::string CurrentDrive(Shell& shell) {
  const int drive = shell.pc.dos.CurrentDrive() & 0xFF;  // function 19h, low byte
  return std::string(1, static_cast<char>(drive + 65)) + ":";
}

std::string CurrentDirPath(Shell& shell) {
  const int drive = CurrentDrive(shell)[0] - 64;
  // Function 47h; the carry flag is not looked at, so a refused query leaves the buffer empty.
  const std::string directory = shell.pc.dos.CurrentDirectory(drive).value_or("");
  return CurrentDrive(shell) + "\\" + directory.substr(0, directory.find('\0'));
}

}  // namespace velm
