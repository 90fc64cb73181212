#pragma once
// The script loops StepScript is measured on, natively (script_bench) and in the browser
// (web/step_script_web_bench): "let", "if" and "goto" as scripts write them.

#include <string>
#include <vector>

#include "shell/shell.h"

namespace velm {

// Puts `lines` into slot 1 and makes it the current one.
inline void LoadStepScriptSlot(Shell& shell, const std::vector<std::string>& lines) {
  ScriptSlot& slot = shell.scripts[1];
  for (size_t i = 0; i < lines.size(); ++i) slot.lines.Set(i, lines[i]);
  slot.lineCount = static_cast<int16_t>(lines.size());
  slot.programCounter = 0;
  shell.CurrentSlot = 1;
  shell.ScriptCount = 1;
}

// Few variables: the usual small script.
inline std::vector<std::string> SmallStepScriptLoop() {
  return {"rem Velm_file", "dim i%",           "dim n%",          "dim s$",
          "top",           "let i% inc 1",     "let n% = i% + 3", "if i% > 1000",
          "let i% = 0",    "end_if",           "if n% = 5 then",  "let s$ = \"five\"",
          "end_if",        "let n% = n% - i%", "goto top"};
}

// Every integer slot taken and the loop at the bottom of a full line table: the longest
// variable and label searches a script can ask for.
inline std::vector<std::string> FullTablesStepScriptLoop() {
  std::vector<std::string> lines{"rem Velm_file"};
  for (int i = 1; i <= 13; ++i) lines.push_back("dim v" + std::to_string(i) + "%");
  lines.push_back("dim i%");
  lines.push_back("dim n%");
  while (lines.size() < 50) lines.push_back("rem filler line " + std::to_string(lines.size()));
  lines.push_back("top");
  for (const char* line : {"let i% inc 1", "let n% = i% + v13%", "if i% > 1000", "let i% = 0",
                           "end_if", "if n% = v1% then", "end_if", "goto top"}) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace velm
