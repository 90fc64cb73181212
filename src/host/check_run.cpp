// velm --check: every file checked, each finding on standard output.
#include <ostream>

#include "host/velm_run.h"
#include "script/script_check.h"

namespace velm {

int RunCheck(const std::vector<std::string>& files, std::ostream& out, std::ostream& errors) {
  bool findings = false;
  bool unreadable = false;
  ScriptFileCheck check;  // lists each folder once for all its files
  for (const std::string& file : files) {
    const CheckResult result = check.Check(file);
    if (!result.readable) {
      errors << "velm: " << result.error << '\n';
      unreadable = true;
      continue;
    }
    for (const CheckFinding& finding : result.findings) out << FormatFinding(file, finding) << '\n';
    out.flush();  // findings come as each file is checked
    findings = findings || !result.findings.empty();
  }
  out.flush();
  if (unreadable) return kUsageStatus;
  return findings ? kCheckFindingsStatus : 0;
}

}  // namespace velm
