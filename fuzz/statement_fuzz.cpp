// libFuzzer target: the input is a script (lines split at line feeds) loaded into two slots,
// then run statement by statement through StepScript. Any crash, sanitizer report or table
// index out of range is a finding. The same script also runs in a second shell whose lines are
// prepared afresh before every statement: the two shells must end in the same state.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_drive.h"
#include "host/state_dump.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "script/statement_reader.h"
#include "shell/shell.h"

namespace {

constexpr int kSteps = 400;

// A drive for statements that touch files; made once per process.
const std::filesystem::path& FixtureDrive() {
  static const velm::fuzz::FuzzDrive drive("statement-fuzz");
  static const bool made = [] {
    std::filesystem::create_directories(drive.Root() / "tmp");
    std::filesystem::create_directories(drive.Root() / "system");
    return true;
  }();
  (void)made;
  return drive.Root();
}

std::vector<std::string> SplitLines(std::string_view input) {
  std::vector<std::string> lines;
  while (lines.size() < static_cast<size_t>(velm::kScriptLines)) {
    const size_t end = input.find('\n');
    std::string line(input.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return lines;
}

// Statements that reach outside the emulated PC or end the run are stepped over.
bool ReachesOutside(const velm::Shell& shell) {
  const velm::ScriptSlot* script = shell.Script(shell.CurrentSlot);
  if (script == nullptr) return false;
  const velm::ScriptSlot& slot = *script;
  if (slot.programCounter < 0 || slot.programCounter >= velm::kScriptLines) return false;
  const std::string keyword =
      velm::NthToken(slot.lines[static_cast<size_t>(slot.programCounter)], 1);
  return keyword == "shell" || keyword == "system";
}

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

void CheckTables(const velm::Shell& shell) {
  Check(shell.CurrentSlot >= 0 && shell.CurrentSlot < velm::kScriptSlots);
  Check(shell.ScriptCount >= 0 && shell.ScriptCount <= 5);
  for (const velm::ScriptSlot& slot : shell.scripts) {
    Check(slot.intCount >= 0 && slot.intCount <= 15);
    Check(slot.strCount >= 0 && slot.strCount <= 15);
    Check(slot.programCounter >= 0 && slot.programCounter <= velm::kScriptLines);
    Check(slot.intValues[0] == 0);
  }
}

// Makes the slot's line table anew from its texts, so every line is prepared afresh and no
// remembered jump is used.
void Unprepare(velm::Shell& shell) {
  velm::ScriptSlot* script = shell.Script(shell.CurrentSlot);
  if (script == nullptr) return;
  velm::ScriptSlot& slot = *script;
  velm::ScriptLines<velm::kScriptLines> rebuilt;
  for (size_t i = 0; i < rebuilt.size(); ++i) rebuilt.Set(i, slot.lines[i]);
  slot.lines = rebuilt;
}

// Runs the lines in a new shell; `fresh` prepares every line afresh before it runs.
std::string Run(const std::vector<std::string>& lines, bool fresh) {
  velm::Pc pc;
  pc.dos.MapDrive('C', FixtureDrive());
  velm::Shell shell(pc);
  for (int s = 1; s <= 2; ++s) {
    velm::ScriptSlot& slot = *shell.Script(s);
    for (size_t i = 0; i < lines.size(); ++i) slot.lines.Set(i, lines[i]);  // as the launcher does
    slot.lineCount = static_cast<int16_t>(std::min<size_t>(lines.size(), 60));
  }
  shell.ScriptCount = 2;
  shell.CurrentSlot = 2;
  try {
    for (int step = 0; step < kSteps && shell.CurrentSlot > 0; ++step) {
      if (ReachesOutside(shell)) {
        velm::ScriptSlot& slot = *shell.Script(shell.CurrentSlot);
        slot.programCounter = static_cast<int16_t>(slot.programCounter + 1);
        continue;
      }
      if (fresh) Unprepare(shell);
      velm::StepScript(shell);
      CheckTables(shell);
    }
  } catch (const velm::ProgramEnd&) {
    // A statement that ends the program ends this run too.
  } catch (const velm::DosError&) {
    // File failures end the program with their report: an expected outcome.
  }
  std::string seen = velm::StateJson(shell, pc);
  for (int row = 1; row <= pc.vga.TextRows(); ++row) seen += pc.vga.TextRow(row);
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> lines =
      SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
  Check(Run(lines, false) == Run(lines, true));
  return 0;
}
