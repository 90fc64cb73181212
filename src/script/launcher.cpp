#include "script/launcher.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "script/slot_freeing.h"
#include "script/tokens.h"
#include "shell/mouse_access.h"
#include "shell/shell.h"
#include "shell/trace_log.h"
#include "windows/screen_save.h"
#include "windows/window_table.h"

namespace velm {

namespace {

constexpr int kFile = 1;  // scripts are read through file number 1
constexpr int kMostScripts = 5;
constexpr int kLastLine = kScriptLines - 1;  // index 60 takes every line past the 60th

bool OneOf(std::string_view ext, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), ext) != names.end();
}

std::string_view Extension(std::string_view path) {
  return path.substr(path.size() - std::min<size_t>(path.size(), 3));
}

void RunDosProgram(Shell& shell, std::string_view path) {
  MouseHide(shell);
  SaveScreen(shell);
  shell.pc.RunCommand(path);
  RestoreScreen(shell);
  SelectTopWindow(shell);
  shell.idleStart = shell.pc.TimerSeconds();
  MouseShow(shell);
}

void LoadScript(Shell& shell, std::string_view path, EmptyScript empty) {
  Pc& pc = shell.pc;
  pc.dos.OpenInput(kFile, path);
  // A file with no line (a script just begun, say) has no marker either; reading its first
  // line fails with "Input past end of file" unless the caller passes such a file over.
  const bool passOver = empty == EmptyScript::PassedOver && pc.dos.Eof(kFile);
  const std::string marker = passOver ? std::string() : pc.dos.LineInput(kFile);
  pc.dos.Close(kFile);
  if (!HasScriptMarker(marker)) {
    TraceEvent(shell, [] { return std::string("  not loaded: no Velm_file marker"); });
    return;
  }
  if (shell.ScriptCount >= kMostScripts) {
    TraceEvent(shell, [] { return std::string("  refused: five scripts are loaded (beep)"); });
    pc.Beep();
    return;
  }
  shell.ScriptCount = static_cast<int16_t>(shell.ScriptCount + 1);
  pc.dos.CloseAll();

  const int searchTo = std::min<int>(shell.ScriptCount, kMostScripts);
  int s = 0;
  for (int i = 1; i <= searchTo; ++i) {
    if (shell.Script(i)->lineCount == 0) {
      s = i;
      break;
    }
  }
  if (s == 0) {
    GiveUpLaunch(shell);
    TraceEvent(shell, [] { return std::string("  not loaded: no free slot"); });
    return;
  }

  // Variables stay as the freeing of the slot left them. A wait of the script that had the slot
  // does not: closed during a "sleep" or an "input", it would cut the new script's first one short.
  ScriptSlot& slot = *shell.Script(s);
  shell.CurrentSlot = static_cast<int16_t>(s);
  slot.programCounter = 0;
  slot.lineCount = 0;
  slot.sleepStart = 0.0f;
  slot.inputActive = 0;
  // Only the new script's own lines: behind its last one it halts, as at an empty line, where
  // the lines of a longer script before it would run on as a ghost of that script.
  slot.lines.Clear();
  ++slot.load;

  pc.dos.OpenInput(kFile, path);
  pc.random.Seed(pc.TimerSeconds());
  int read = 0;
  do {
    const size_t index = static_cast<size_t>(StoredLineIndex(read));
    slot.lines.Set(index, pc.dos.LineInput(kFile));
    read = std::min(read + 1, kScriptLines);  // past 60 the count only says "more"
  } while (!pc.dos.Eof(kFile));
  slot.lineCount = static_cast<int16_t>(StoredLineIndex(read));
  pc.dos.Close(kFile);
  TraceEvent(shell, [&] {
    return "  loaded into slot " + std::to_string(s) + ", " + std::to_string(slot.lineCount) +
           " lines";
  });
}

}  // namespace

void LaunchFile(Shell& shell, std::string_view path, EmptyScript empty) {
  // A path built at the root starts "C:\\"; the log shows it as DOS writes it.
  TraceEvent(shell, [&] { return "launch " + shell.pc.dos.ShownPath(path); });
  const Dos::ListingScope listed(shell.pc.dos);
  shell.pc.dos.CloseAll();
  if (OneOf(Extension(path), {"EXE", "COM", "exe", "com"})) {
    RunDosProgram(shell, path);
  } else if (IsScriptPath(path)) {
    LoadScript(shell, path, empty);
  }
}

bool IsScriptPath(std::string_view path) {
  return OneOf(Extension(path), {"BAS", "bas"});
}

bool HasScriptMarker(std::string_view firstLine) {
  return TokenView(firstLine, 2) == "Velm_file";
}

int StoredLineIndex(int fileIndex) {
  return std::clamp(fileIndex, 0, kLastLine);
}

}  // namespace velm
