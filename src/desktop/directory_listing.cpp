#include "desktop/directory_listing.h"

namespace velm {

// The listing arrives with the desktop; until then the desk is empty.
void ListDirectory(Shell& shell, std::string_view folder,
                   std::array<std::string, kDeskEntries>& entries, std::string_view mask,
                   int16_t& count) {
  (void)shell, (void)folder, (void)entries, (void)mask;
  count = 0;
}

}  // namespace velm
