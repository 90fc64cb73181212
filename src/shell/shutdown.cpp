/*
 * Draws the closing screen, then empties the temporary folder, returns to text mode and leaves by
 * throwing ProgramEnd, so Shutdown never comes back to its caller.
 */
#include "shell/shutdown.h"

#include "platform/program_end.h"
#include "shell/directory_path.h"
#include "shell/mouse_access.h"
#include "shell/shell.h"

namespace velm {

void ShutdownScreen(Shell& shell, ShutdownOptions options) {
  Pc& pc = shell.pc;
  if (options.hidePointer) MouseHide(shell);
  // 240 lines, the last at y = 478; the odd rows keep their picture.
  for (int y = 0; y <= 479; y += 2) pc.vga.DrawLine(0, y, 639, y, 0);
  pc.SleepSeconds(2);
  if (options.clearScreen) pc.vga.ClearScreen();
  pc.vga.SetTextCursor(25, 30, true, 0, 7);
  pc.vga.PrintText("p l e a s e    w a i t . . .", true);
}

void Shutdown(Shell& shell, ShutdownOptions options) {
  ShutdownScreen(shell, options);
  shell.pc.DeleteFiles(CurrentDirPath(shell) + "\\tmp\\*.*");
  shell.pc.SetScreenMode(0);
  throw ProgramEnd{0, ""};
}

}  // namespace velm
