/*
 * Picks the outside data folder and words the reason for skipping when it is absent. An empty
 * VELM_TESTDATA_DIR counts as unset.
 */
#include "support/test_data.h"

#include <cstdlib>
#include <system_error>

namespace velm::testing {

std::filesystem::path TestDataDir() {
  const char* chosen = std::getenv("VELM_TESTDATA_DIR");
  if (chosen != nullptr && *chosen != '\0') return chosen;
  return std::filesystem::path(VELM_TESTDATA_DEFAULT).lexically_normal();
}

std::string MissingTestData() {
  const std::filesystem::path folder = TestDataDir();
  std::error_code ec;
  // With the error code, a folder that cannot be examined counts as absent instead of throwing.
  if (std::filesystem::is_directory(folder, ec)) return "";
  return "the outside test data folder " + folder.string() +
         " is absent: tests of real files skipped (set VELM_TESTDATA_DIR to where it is)";
}

}  // namespace velm::testing
