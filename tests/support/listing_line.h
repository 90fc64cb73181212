#pragma once
// A desk listing line as DIR writes it: the name in columns 1 to 8, a blank and the extension in
// 9 to 12, then a size, a date and a time.

#include <string>

namespace velm::testing {

inline std::string ListingLine(const std::string& name, const std::string& extension) {
  std::string line = name;
  line.resize(8, ' ');
  line += " " + extension;
  line.resize(12, ' ');
  return line + "            50 12-22-26  6:00p";
}

}  // namespace velm::testing
