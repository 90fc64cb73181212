#pragma once
// The files a run writes (--audio wav:, --record, --trace): opened before anything runs, so
// that one that cannot be written is refused at once with the reason.

#include <fstream>
#include <string>

namespace velm {

// Opens (creates or empties) `file` at `path` for writing. "" when it opened, else why not
// ("Permission denied", "Is a directory").
std::string OpenOutputFile(std::ofstream& file, const std::string& path,
                           std::ios::openmode mode = std::ios::trunc);

// The line that refuses such a file: "cannot write the WHAT PATH (REASON); give OPTION a file
// in a folder you can write to".
std::string OutputFileRefusal(const std::string& what, const std::string& path,
                              const std::string& reason, const std::string& option);

}  // namespace velm
