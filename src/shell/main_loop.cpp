#include "shell/main_loop.h"

#include <cmath>
#include <cstdint>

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

// Whether the saver's start depends on the clock: only on the desktop, with the view off. An idle
// time of 0 or less (a 0, a word or a typo in the configuration) turns the saver off: it would
// start again on the pass after every close, and the desktop could not be reached.
bool SaverWatchesTheClock(const Shell& shell) {
  return shell.ActiveWindow == 0 && shell.FullScreenView == 0 && shell.idleTime > 0;
}

bool IdleTooLong(const Shell& shell, float timer) {
  return SecondsSince(shell.idleStart, timer) > static_cast<float>(shell.idleTime);
}

void ScreenSaverTest(Shell& shell) {
  if (shell.saverSwitch != 1) return;
  Pc& pc = shell.pc;
  // TIMER is called on every pass, which polls; its value matters only with no window open.
  pc.Poll();
  if (SaverWatchesTheClock(shell) && IdleTooLong(shell, pc.clock.TimerSeconds())) {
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

// Passes of the main loop that nothing but the running script's own computing can change, run
// without the reads whose results are already known; the number run, at most `most`. They are
// run while the front end has nothing due (its quiet time), no key waits, the pointer reading is
// the one the last pass took with its buttons up (or the view on), the saver's clock test gives
// the result it gives now, and the statement only computes (it reaches no wait, device, window
// or slot but its own). Each still moves the clock by its polls and runs its statement, so every
// byte of the machine ends as the whole passes would leave it.
uint64_t QuietPasses(Shell& shell, uint64_t most) {
  Pc& pc = shell.pc;
  if (!pc.clock.IsVirtual() || shell.trace != nullptr) return 0;
  if (pc.host != nullptr && pc.host->WantsEndOfPass()) return 0;
  if (!shell.lastKey.empty() || pc.keyboard.HasKey()) return 0;
  MouseStateValues& mouse = shell.MouseState;
  const MouseReading* reading = pc.mouse.SteadyReading();
  if (reading == nullptr || static_cast<int16_t>(reading->x) != mouse.x ||
      static_cast<int16_t>(reading->y) != mouse.y ||
      static_cast<int16_t>(reading->buttons) != mouse.buttons) {
    return 0;
  }
  if (mouse.buttons != 0 && shell.FullScreenView == 0) return 0;
  const int s = shell.CurrentSlot;
  ScriptSlot* script = s > 0 ? shell.Script(s) : nullptr;
  if (script == nullptr || script->lineCount == 0) return 0;
  ScriptSlot& slot = *script;

  // The pointer's and the key's polls, and the saver's.
  const int polls = shell.saverSwitch == 1 ? 3 : 2;
  // Polls stay short of the front end's next due time, and the saver's reads of TIMER within the
  // tick it gives now, when that is one that leaves the saver asleep.
  const double quietUntil = pc.host != nullptr ? pc.host->QuietUntil() : HUGE_VAL;
  double timerUntil = HUGE_VAL;
  if (polls == 3 && SaverWatchesTheClock(shell)) {
    if (IdleTooLong(shell, pc.clock.TimerSeconds())) return 0;
    timerUntil = pc.clock.TimerKeptUntil();
  }

  // The pointer does not move in these passes.
  shell.previousX = mouse.x;
  shell.previousY = mouse.y;
  const auto slotNumber = static_cast<int16_t>(s);
  uint64_t passes = 0;
  for (; passes < most; ++passes) {
    const int counter = slot.programCounter;
    if (counter < 0 || counter >= kScriptLines) break;
    const PreparedLine& prepared = slot.lines.Prepared(static_cast<size_t>(counter));
    if (prepared.HandlerPolls() != Polls::Never || prepared.Text().empty()) break;
    // The same sums the polls make one by one.
    double elapsed = pc.clock.Elapsed();
    for (int i = 0; i < polls; ++i) elapsed += Pc::kPollSeconds;
    if (!(elapsed < quietUntil && elapsed <= timerUntil)) break;
    // The statement reads no clock, so its polls may all come first.
    pc.clock.AdvanceTo(elapsed);
    statement_detail::RunPreparedLine(shell, slot, slotNumber, prepared);
  }
  return passes;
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
  // A press read on the full-screen view is none on the desktop, even when the statement, Tab or
  // Escape ends the view in this pass: it was given where the pointer does nothing, at a place
  // of the view's.
  const bool readOnTheView = shell.FullScreenView != 0;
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
  if (mouse.buttons != 0 && shell.FullScreenView == 0 && !readOnTheView) {
    DispatchPointerPress(shell, mouse.x, mouse.y, mouse.buttons);
  }
  TraceTick(shell);
  if (pc.host != nullptr && pc.host->WantsEndOfPass()) [[unlikely]]
    pc.host->EndOfPass(pc);
}

void MainLoopPasses(Shell& shell, uint64_t passes) {
  while (passes > 0) {
    MainLoopPass(shell);
    passes -= 1 + QuietPasses(shell, passes - 1);
  }
}

void RunMainLoop(Shell& shell) {
  EnterMainLoop(shell);
  for (;;) MainLoopPasses(shell, UINT64_MAX);
}

}  // namespace velm
