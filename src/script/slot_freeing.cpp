#include "script/slot_freeing.h"

#include <algorithm>

#include "shell/shell.h"
#include "windows/window_table.h"

namespace velm {

namespace {

// ScriptCount is the number of loaded scripts, whatever path changed them.
void RecountScripts(Shell& shell) {
  shell.ScriptCount = static_cast<int16_t>(
      std::count_if(shell.scripts.begin() + 1, shell.scripts.end(),
                    [](const ScriptSlot& slot) { return slot.lineCount != 0; }));
}

// What every way clears: the slot is free for the launcher and its statements stop. Its lines
// stay in the table; the next load replaces them all.
void MarkFree(Shell& shell, ScriptSlot& slot) {
  slot.lineCount = 0;
  slot.programCounter = 0;
  RecountScripts(shell);
}

// "end" clears the integers (names, values, count), the string count, the sleep and the input
// wait. String names and values stay; with strCount 0 no lookup reaches them.
void FreeSlotAtEnd(Shell& shell, ScriptSlot& slot) {
  MarkFree(shell, slot);
  slot.intCount = 0;
  slot.strCount = 0;
  slot.sleepStart = 0.0f;
  slot.inputActive = 0;
  slot.intValues.fill(0);
  slot.intNames.Clear();
}

// Escape clears the integer count, every integer and string name and value. strCount, the sleep
// and the input wait stay (the next load clears the waits).
void FreeSlotAtEscape(Shell& shell, ScriptSlot& slot) {
  MarkFree(shell, slot);
  slot.intCount = 0;
  slot.intNames.Clear();
  slot.strNames.Clear();
  slot.intValues.fill(0);
  for (std::string& value : slot.strValues) value.clear();
}

// A right press clears only what makes the slot free; the variables stay as they were.
void FreeSlotAtRightPress(Shell& shell, ScriptSlot& slot) {
  MarkFree(shell, slot);
}

// The nearest loaded slot below `slot`; 0 when there is none.
int LoadedSlotBelow(const Shell& shell, int slot) {
  for (int s = slot - 1; s >= 1; --s) {
    if (shell.Script(s)->lineCount != 0) return s;
  }
  return 0;
}

// No script runs in a window not its own. When the slot chosen to run next is a loaded script
// and the active window is not its own: a window of another loaded script lets that script run
// instead; a window of nobody stops a script that has windows of its own until one is chosen,
// while a script without a window runs on (on the desktop, as before). When that slot is free,
// nothing would run although the active window may be a running script's: that script runs,
// and without one the nearest loaded slot below, by the same rule. No slot below (0) runs
// nothing until a window is chosen.
void FollowActiveWindow(Shell& shell) {
  const ScriptSlot* script = shell.Script(shell.CurrentSlot);
  if (script == nullptr) return;
  const int active = shell.ActiveWindow;
  const int16_t owner = WindowOwner(shell, active);
  if (script->lineCount == 0) {
    if (owner != 0) {
      shell.CurrentSlot = owner;
      return;
    }
    const int below = LoadedSlotBelow(shell, shell.CurrentSlot);
    if (below == 0) return;
    shell.CurrentSlot = static_cast<int16_t>(below);
  }
  const int next = shell.CurrentSlot;
  if (active == 0 || owner == next) return;
  if (owner != 0) {
    shell.CurrentSlot = owner;
  } else if (TopWindowOf(shell, next) != 0) {
    shell.CurrentSlot = 0;
  }
}

}  // namespace

void EndScript(Shell& shell, int16_t slot) {
  ScriptSlot* script = shell.Script(slot);
  if (script == nullptr) return;
  // Only the ending script's own window closes; a script without one closes none.
  if (const int own = TopWindowOf(shell, slot); own != 0) {
    shell.ActiveWindow = static_cast<int16_t>(own);
    CloseActiveWindow(shell);
  }
  FreeSlotAtEnd(shell, *script);
  shell.idleStart = shell.pc.TimerSeconds();
  // The slot below runs next.
  shell.CurrentSlot = static_cast<int16_t>(slot - 1);
  FollowActiveWindow(shell);
}

void EscapeClose(Shell& shell) {
  const int16_t owner = WindowOwner(shell, shell.ActiveWindow);
  CloseActiveWindow(shell);
  if (ScriptSlot* script = shell.Script(owner)) FreeSlotAtEscape(shell, *script);
  // One slot lower, never below 0 (a number that names no slot gives 0); not taken from the
  // window that becomes active, so a script without a window below the closed one (the boot
  // script) runs on.
  const int current = shell.CurrentSlot;
  shell.CurrentSlot = static_cast<int16_t>(shell.Script(current) != nullptr ? current - 1 : 0);
  shell.idleStart = shell.pc.TimerSeconds();
  SelectTopWindowSearch(shell);
  FollowActiveWindow(shell);
  // The Escape that closed the window is not a key for any script, as Tab is not.
  shell.lastKey.clear();
}

void RightPressClose(Shell& shell) {
  const int16_t owner = WindowOwner(shell, shell.ActiveWindow);
  CloseActiveWindow(shell);
  if (ScriptSlot* script = shell.Script(owner)) FreeSlotAtRightPress(shell, *script);
  // The top window's owner runs next (nothing for a window of nobody).
  SelectTopWindow(shell);
}

void GiveUpLaunch(Shell& shell) {
  RecountScripts(shell);
}

}  // namespace velm
