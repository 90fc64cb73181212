// The page's editor checks a script as its author types: the same checker as velm --check, run
// on the file the page wrote.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "script/script_check.h"

// The findings for the script file at `path` (in the page's file system), one a line as
// "LINE<tab>message"; an unreadable file gives the line "0<tab>why". The caller frees the text.
extern "C" EMSCRIPTEN_KEEPALIVE char* velm_check_script(const char* path) {
  std::string text;
  const velm::CheckResult result = velm::CheckScriptFile(path == nullptr ? "" : path);
  if (!result.readable) text = "0\t" + result.error + "\n";
  for (const velm::CheckFinding& finding : result.findings) {
    text += std::to_string(finding.line) + "\t" + finding.message + "\n";
  }
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}
