#include "shell/main_loop.h"

#include "platform/program_end.h"
#include "script/launcher.h"
#include "script/slot_freeing.h"
#include "script/statement_reader.h"
#include "shell/directory_path.h"
#include "shell/mouse_access.h"
#include "shell/shell.h"
#include "shell/shutdown.h"
#include "shell/timing.h"
#include "shell/trace_log.h"
#include "windows/pointer_dispatch.h"
#include "windows/screen_save.h"
#include "windows/window_table.h"

namespace velm {

namespace {

constexpr std::string_view kEscape = "\x1b";
constexpr std::string_view kTab = "\t";

void ScreenSaverTest(Shell& shell) {
  if (shell.saverSwitch != 1) return;
  Pc& pc = shell.pc;
  // TIMER is called on every pass, which polls; its value matters only with no window open.
  pc.Poll();
  // An idle time of 0 or less (a 0, a word or a typo in the configuration) turns the saver off:
  // it would start again on the pass after every close, and the desktop could not be reached.
  if (shell.ActiveWindow == 0 && shell.FullScreenView == 0 && shell.idleTime > 0 &&
      SecondsSince(shell.idleStart, pc.clock.TimerSeconds()) > static_cast<float>(shell.idleTime)) {
    // Without its script (deleted, say) the saver simply does not start.
    const Dos::ListingScope listed(pc.dos);
    const std::string saver = CurrentDirPath(shell) + "\\system\\saver.BAS";
    if (pc.dos.Exists(saver)) LaunchFile(shell, saver, EmptyScript::PassedOver);
    shell.idleStart = pc.TimerSeconds();
  }
  if (shell.MouseState.x != shell.previousX || shell.MouseState.y != shell.previousY) {
    shell.idleStart = pc.TimerSeconds();
  }
}

}  // namespace

void EnterMainLoop(Shell& shell) {
  MouseShow(shell);
  const std::string date = shell.pc.clock.DateString();  // mm-dd-yyyy
  SystemVariableTable& vars = shell.SystemVariables;
  vars.names[1] = std::string(kDateVariableName);
  vars.values[1] = date.substr(3, 3) + date.substr(0, 2) + date.substr(date.size() - 5);
  vars.names[2] = std::string(kTimeVariableName);
  vars.values[2] = shell.pc.clock.TimeString();
  vars.count = 2;
}

void MainLoopPass(Shell& shell) {
  Pc& pc = shell.pc;
  MouseStateValues& mouse = shell.MouseState;
  shell.previousX = mouse.x;
  shell.previousY = mouse.y;
  MouseStatus(shell, mouse.x, mouse.y, mouse.buttons);
  if (shell.CurrentSlot > 0) RunStatement(shell);
  pc.ReadKey(shell.lastKey);
  if (shell.lastKey.empty()) {
    ScreenSaverTest(shell);
  } else if (shell.lastKey == kEscape) {
    if (shell.ActiveWindow != 0) {
      EscapeClose(shell);
    } else if (pc.host == nullptr || pc.host->ConfirmShutdown(pc)) {
      // The curtain is drawn with the pointer as it is, and the message over it.
      Shutdown(shell, {});
    } else {
      shell.idleStart = pc.TimerSeconds();
    }
  } else if (shell.lastKey == kTab) {
    shell.lastKey.clear();
    ToggleFullScreenView(shell);
  } else {
    shell.idleStart = pc.TimerSeconds();
  }
  if (mouse.buttons != 0 && shell.FullScreenView == 0) {
    DispatchPointerPress(shell, mouse.x, mouse.y, mouse.buttons);
  }
  TraceTick(shell);
  if (pc.host != nullptr && pc.host->WantsEndOfPass()) [[unlikely]]
    pc.host->EndOfPass(pc);
}

void RunMainLoop(Shell& shell) {
  EnterMainLoop(shell);
  for (;;) MainLoopPass(shell);
}

}  // namespace velm
