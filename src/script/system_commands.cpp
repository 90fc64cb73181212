#include "script/system_commands.h"

#include <string>

#include "platform/program_end.h"
#include "script/active_window.h"
#include "script/arguments.h"
#include "shell/directory_path.h"
#include "shell/mouse_access.h"
#include "shell/shell.h"
#include "shell/shutdown.h"
#include "shell/timing.h"
#include "windows/screen_save.h"
#include "windows/window_table.h"

namespace velm {

namespace {

// The command of a "shell" line: the quoted text from column 6, else token 2; the keyword alone
// gives "" (the interactive interpreter).
std::string ShellCommand(const Statement& st) {
  std::string command(HasQuotedText(st.line, kQuotedTextColumn)
                          ? QuotedText(st.line, kQuotedTextColumn)
                          : st.Token(2));
  if (command == "shell") command.clear();
  return command;
}

int16_t RoundedToken(const Statement& st, int k) {
  return RoundedNumber(TokenNumber(st, k));
}

}  // namespace

void ShellStatement(Statement& st) {
  Shell& shell = st.shell;
  Pc& pc = shell.pc;
  // A command longer than a DOS command tail (124 characters) is refused by the interpreter
  // with "Command line too long"; it is not cut, since a cut command could do something else.
  const std::string command = ShellCommand(st);
  // The desktop is saved and painted back, not the 320 x 200 view of one window: the view is
  // left first, as a new window leaves it. Another script's window enlarged by Tab is shown
  // enlarged again afterwards, as its user left it.
  const bool othersView = shell.FullScreenView == 1 && ScriptWindowIndex(shell) < 1;
  if (shell.FullScreenView == 1) ToggleFullScreenView(shell);
  SaveScreen(shell);
  const std::string dir = CurrentDirPath(shell);
  const std::string drive = CurrentDrive(shell);
  pc.vga.ClearScreen();
  pc.RunCommand(command);
  pc.RunCommand("cd " + dir);
  // A command that made another drive current would leave every path of the shell, the screen
  // restore's files included, on that drive: the shell's drive comes back as well.
  if (CurrentDrive(shell) != drive) pc.RunCommand(drive);
  RestoreScreen(shell);
  if (othersView) ToggleFullScreenView(shell);
}

void NewwinStatement(Statement& st) {
  const int16_t kind = RoundedToken(st, 2);
  int16_t x = RoundedToken(st, 3);
  int16_t y = RoundedToken(st, 4);
  HandleWindowEvent(st.shell, "open", kind, x, y, kNewWindowWidth, kNewWindowHeight, st.Token(5));
}

void ScreenStatement(Statement& st) {
  if (st.Token(2) != "13") return;
  // Only the script's own window is enlarged or brought back; another's is left as it is.
  if (ScriptWindowIndex(st.shell) >= 1) ToggleFullScreenView(st.shell);
}

void SleepStatement(Statement& st) {
  ScriptSlot& slot = st.slot;
  Pc& pc = st.shell.pc;
  if (slot.sleepStart == 0.0f) slot.sleepStart = pc.TimerSeconds();
  const double seconds = TokenNumber(st, 2);
  // Measured across midnight, where TimerSeconds starts again from 0.
  if (SecondsSince(slot.sleepStart, pc.TimerSeconds()) < seconds) {
    st.advance = false;
    st.waiting = true;
    return;
  }
  slot.sleepStart = 0.0f;
}

void SystemStatement(Statement& st) {
  Shutdown(st.shell, {.hidePointer = true, .clearScreen = true});
}

}  // namespace velm
