#pragma once
// The two messages a statement reports, "variable not dimmed" and "LABEL NOT FOUND": written at
// the screen's text cursor with a line end, and noted in the trace.

#include <string_view>

namespace velm {

struct Shell;

void ReportScriptError(Shell& shell, std::string_view message);

}  // namespace velm
