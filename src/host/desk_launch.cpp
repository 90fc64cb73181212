/*
 * Starts a desk script by name for a front end: each check returns its own message, and LaunchFile
 * runs only once all have passed.
 */
#include "host/desk_launch.h"

#include "host/desk_drop.h"
#include "script/launcher.h"
#include "shell/directory_path.h"
#include "shell/shell.h"

namespace velm {

std::string LaunchDeskScript(Shell& shell, std::string_view name) {
  const std::string file(name);
  // Size 0 cannot exceed the limit, so only the name is judged here; IsScriptPath then turns away
  // the desk's other kinds.
  if (!DeskFileRefusal(file, 0).empty() || !IsScriptPath(file)) {
    return file + " is not a script (.BAS) of the desk";
  }
  const std::string path = CurrentDirPath(shell) + "\\desk\\" + file;
  if (!shell.pc.dos.Exists(path)) return file + " is not in \\desk";
  // The enlarged window would be drawn over; the desk's icons take no press then either.
  if (shell.FullScreenView != 0) return "a window is enlarged: Tab shows the desk again first";
  if (shell.ScriptCount >= kScriptSlots - 1) {
    return "five scripts are running already: close a window first (Escape)";
  }
  // LaunchFile's outcome is read from the script count: unchanged means nothing was loaded.
  const int16_t before = shell.ScriptCount;
  LaunchFile(shell, path);
  if (shell.ScriptCount == before)
    return file + " did not load: its first line has no \"Velm_file\"";
  return "";
}

}  // namespace velm
