/*
 * Opens a run's output files and words the refusal when one cannot be opened.
 */
#include "host/output_file.h"

#include <cerrno>
#include <cstring>

namespace velm {

std::string OpenOutputFile(std::ofstream& file, const std::string& path, std::ios::openmode mode) {
  // Cleared first, or a code left by an earlier call could be reported as this failure's reason.
  errno = 0;
  file.open(path, std::ios::out | mode);
  if (file) return "";
  return errno != 0 ? std::strerror(errno) : "cannot be opened";
}

std::string OutputFileRefusal(const std::string& what, const std::string& path,
                              const std::string& reason, const std::string& option) {
  return "cannot write the " + what + " " + path + " (" + reason + "); give " + option +
         " a file in a folder you can write to";
}

}  // namespace velm
