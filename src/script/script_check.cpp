#include "script/script_check.h"

#include <cstdint>
#include <fstream>

#include "platform/dos/dos.h"
#include "platform/program_end.h"
#include "script/launcher.h"

namespace velm {

namespace {

constexpr int kFile = 1;
constexpr std::string_view kDriveRoot = "C:\\";

}  // namespace

// The emulated DOS through which files are read, as the launcher reads them: the folder of the
// file being checked is drive C:. Folder listings are kept for the whole check.
struct ScriptFileCheck::Reader {
  Dos dos;
  Dos::ListingScope keepListings{dos};
  std::string mapped;  // the host folder C: stands for now
  void Map(const std::string& folder) {
    if (folder == mapped) return;
    dos.MapDrive('C', folder);
    mapped = folder;
  }
};

ScriptFileCheck::ScriptFileCheck() : reader_(std::make_unique<Reader>()) {}
ScriptFileCheck::~ScriptFileCheck() = default;

const ScriptFileCheck::FolderNames& ScriptFileCheck::NamesOf(const std::filesystem::path& folder) {
  const std::string key = folder.string();
  if (const auto kept = folders_.find(key); kept != folders_.end()) return kept->second;
  FolderNames names;
  reader_->Map(key);
  try {
    for (const DosEntry& entry : reader_->dos.List(kDriveRoot, "*.*")) {
      if (!entry.directory) names.dosNames.emplace(entry.host.filename().string(), entry.name);
    }
  } catch (const DosError& error) {
    names.error = std::string("velm cannot list its folder (") + error.what() + ")";
  }
  return folders_.emplace(key, std::move(names)).first->second;
}

CheckResult ScriptFileCheck::Check(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  CheckResult result;
  const auto unreadable = [&](const std::string& why) {
    result.readable = false;
    result.error = "cannot read " + file.string() + (why.empty() ? "" : ": " + why);
    return result;
  };
  std::error_code ec;
  // Only a file ends: a device such as /dev/zero or a pipe may give bytes for ever.
  switch (fs::status(file, ec).type()) {
    case fs::file_type::regular:
      break;
    case fs::file_type::directory:
      return unreadable("it is a folder");
    case fs::file_type::not_found:
      return unreadable("there is no such file");
    case fs::file_type::none:
      return unreadable(ec.message());
    default:
      return unreadable("it is a device or a pipe, not a file");
  }
  if (!std::ifstream(file, std::ios::binary)) return unreadable("velm may not read it");
  const fs::path absolute = fs::absolute(file, ec);
  const FolderNames& names = NamesOf(absolute.parent_path());
  if (!names.error.empty()) return unreadable(names.error);
  const auto found = names.dosNames.find(absolute.filename().string());
  if (found == names.dosNames.end()) return unreadable("velm does not show it (File not found)");
  const std::string dosPath = std::string(kDriveRoot) + found->second;
  reader_->Map(absolute.parent_path().string());
  Dos& dos = reader_->dos;
  try {
    dos.OpenInput(kFile, dosPath);
    while (!dos.Eof(kFile)) {
      // What LineInput keeps of a line, and whether it dropped the rest.
      LinePiece piece = dos.ReadLinePiece(kFile, Dos::kMaxLineLength, 0);
      if (!piece.ended) dos.ReadLinePiece(kFile, 0, SIZE_MAX);
      lines_.AddLine(std::move(piece.text), !piece.ended);
    }
    dos.Close(kFile);
  } catch (const DosError& error) {
    dos.CloseAll();
    lines_.Finish();  // nothing of this file is reported
    return unreadable(error.what());
  }
  result.findings = lines_.Finish();
  if (!IsScriptPath(dosPath)) {
    result.findings.insert(result.findings.begin(),
                           {1, "the DOS name " + found->second +
                                   " does not end in BAS: the launcher does not load it as a "
                                   "script"});
  }
  return result;
}

CheckResult CheckScriptFile(const std::filesystem::path& file) {
  return ScriptFileCheck().Check(file);
}

std::vector<CheckFinding> CheckScriptLines(const std::vector<std::string>& lines) {
  ScriptLineCheck check;
  for (const std::string& line : lines) check.AddLine(line);
  return check.Finish();
}

std::string FormatFinding(std::string_view file, const CheckFinding& finding) {
  return std::string(file) + ":" + std::to_string(finding.line) + ": " + finding.message;
}

}  // namespace velm
