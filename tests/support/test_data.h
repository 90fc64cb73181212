#pragma once
// Real files from outside the repository (pictures, DOS listings), kept beside it in
// ../shared/testdata. A clone on its own has no such folder: the tests that read it skip.

#include <filesystem>
#include <string>

namespace velm::testing {

// The folder: $VELM_TESTDATA_DIR when set, else ../shared/testdata beside the repository.
std::filesystem::path TestDataDir();

// Why the tests that read the folder cannot run ("" when it is there).
std::string MissingTestData();

}  // namespace velm::testing

// Skips the current test (from its body or SetUp) when the outside test data is absent.
#define VELM_SKIP_WITHOUT_TEST_DATA()                                             \
  do {                                                                            \
    if (const std::string why = ::velm::testing::MissingTestData(); !why.empty()) \
      GTEST_SKIP() << why;                                                        \
  } while (false)
