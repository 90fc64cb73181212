/*
 * Prints the message before tracing it, and marks the trace entry with the prefix "report: ".
 */
#include "script/script_report.h"

#include <string>

#include "shell/shell.h"
#include "shell/trace_log.h"

namespace velm {

void ReportScriptError(Shell& shell, std::string_view message) {
  shell.pc.vga.PrintText(message, true);
  TraceEvent(shell, [&] { return "report: " + std::string(message); });
}

}  // namespace velm
