/*
 * Cuts a fixed-column listing line into name and extension, and builds the desk file's path from
 * the two.
 */
#include "desktop/desk_entry.h"

#include "shell/directory_path.h"

namespace velm {

namespace {

constexpr size_t kNameColumns = 8;
constexpr size_t kExtensionColumns = 4;  // a blank and the extension

std::string_view Field(std::string_view line, size_t start, size_t length) {
  // substr throws for a start beyond the end, so a short line, say 5 characters read from offset
  // 8, has to give an empty field here.
  if (start >= line.size()) return {};
  const std::string_view field = line.substr(start, length);
  const size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = field.find_last_not_of(' ');
  return field.substr(first, last - first + 1);
}

}  // namespace

DeskEntry ReadDeskEntry(std::string_view line) {
  return {std::string(Field(line, 0, kNameColumns)),
          std::string(Field(line, kNameColumns, kExtensionColumns))};
}

std::string DeskEntryPath(Shell& shell, std::string_view line) {
  return CurrentDirPath(shell) + "\\desk\\" + ReadDeskEntry(line).FileName();
}

}  // namespace velm
