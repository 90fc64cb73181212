#include "script/launcher.h"

#include <algorithm>
#include <initializer_list>

#include "script/statement_reader.h"
#include "shell/mouse_access.h"
#include "shell/shell.h"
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

void RunDosProgram(Shell& shell, std::string_view path) {
  MouseHide(shell);
  SaveScreen(shell);
  shell.pc.RunCommand(path);
  RestoreScreen(shell);
  SelectTopWindow(shell);
  shell.idleStart = shell.pc.TimerSeconds();
  MouseShow(shell);
}

void LoadScript(Shell& shell, std::string_view path) {
  Pc& pc = shell.pc;
  pc.dos.OpenInput(kFile, path);
  const std::string marker = pc.dos.LineInput(kFile);
  pc.dos.Close(kFile);
  if (NthToken(marker, 2) != "Velm_file") return;
  if (shell.ScriptCount >= kMostScripts) {
    pc.Beep();
    return;
  }
  shell.ScriptCount = static_cast<int16_t>(shell.ScriptCount + 1);
  pc.dos.CloseAll();

  const int searchTo = std::min<int>(shell.ScriptCount, kMostScripts);
  int s = 0;
  for (int i = 1; i <= searchTo; ++i) {
    if (shell.scripts[static_cast<size_t>(i)].lineCount == 0) {
      s = i;
      break;
    }
  }
  if (s == 0) return;  // the count keeps its new value

  // Variables, sleepStart and inputActive stay as the freeing of the slot left them.
  ScriptSlot& slot = shell.scripts[static_cast<size_t>(s)];
  shell.CurrentSlot = static_cast<int16_t>(s);
  slot.programCounter = 0;
  slot.lineCount = 0;

  pc.dos.OpenInput(kFile, path);
  pc.random.Seed(pc.TimerSeconds());
  int i = 0;
  do {
    slot.lines[static_cast<size_t>(i)] = pc.dos.LineInput(kFile);
    slot.prepared[static_cast<size_t>(i)].Prepare(slot.lines[static_cast<size_t>(i)]);
    if (i < kLastLine) ++i;
  } while (!pc.dos.Eof(kFile));
  slot.lineCount = static_cast<int16_t>(i);
  pc.dos.Close(kFile);
}

}  // namespace

void LaunchFile(Shell& shell, std::string_view path) {
  shell.pc.dos.CloseAll();
  const std::string_view ext = path.substr(path.size() - std::min<size_t>(path.size(), 3));
  if (OneOf(ext, {"EXE", "COM", "exe", "com"})) {
    RunDosProgram(shell, path);
  } else if (OneOf(ext, {"BAS", "bas"})) {
    LoadScript(shell, path);
  }
}

}  // namespace velm
