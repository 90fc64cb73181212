#pragma once
// velm --check: reads a script file the way the launcher loads it and reports, line by line,
// what will not run as its author probably meant, and what velm does instead: a missing marker,
// lines that are not kept, unknown keywords, labels and variables that do not exist, words that
// are missing or are read as numbers, operators the language lacks, blocks without "end_if",
// windows that are moved, music the player skips, and a script that runs off its end.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velm {

struct CheckFinding {
  int line = 0;  // in the file, from 1
  std::string message;
};

struct CheckResult {
  bool readable = true;  // false: the file could not be read, `error` says why
  std::string error;
  std::vector<CheckFinding> findings;  // in line order
};

// One script fed line by line, as DOS reads its file: only the lines the launcher keeps are
// held, so a file of any length takes the same memory.
class ScriptLineCheck {
 public:
  ScriptLineCheck();
  ~ScriptLineCheck();
  ScriptLineCheck(const ScriptLineCheck&) = delete;
  ScriptLineCheck& operator=(const ScriptLineCheck&) = delete;

  // `cut`: the file's line was longer than DOS keeps of a line, and `line` is what it keeps.
  void AddLine(std::string line, bool cut = false);
  // The findings of the lines added since the last call; the check starts afresh after it.
  std::vector<CheckFinding> Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The lines of a script file as DOS reads them, checked as one script.
std::vector<CheckFinding> CheckScriptLines(const std::vector<std::string>& lines);

// Checks files one after another. Each folder is listed once, however many of its files are
// checked, so a check of many files takes time in proportion to them.
class ScriptFileCheck {
 public:
  ScriptFileCheck();
  ~ScriptFileCheck();
  ScriptFileCheck(const ScriptFileCheck&) = delete;
  ScriptFileCheck& operator=(const ScriptFileCheck&) = delete;

  CheckResult Check(const std::filesystem::path& file);

 private:
  // The DOS names of a folder's files by host name; empty with `error` set when it cannot be
  // listed.
  struct FolderNames {
    std::unordered_map<std::string, std::string> dosNames;
    std::string error;
  };
  const FolderNames& NamesOf(const std::filesystem::path& folder);

  struct Reader;
  std::unique_ptr<Reader> reader_;
  std::unordered_map<std::string, FolderNames> folders_;
  ScriptLineCheck lines_;
};

CheckResult CheckScriptFile(const std::filesystem::path& file);

// "FILE:LINE: message", the way compilers report.
std::string FormatFinding(std::string_view file, const CheckFinding& finding);

}  // namespace velm
