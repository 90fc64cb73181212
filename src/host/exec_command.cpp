#include "host/exec_command.h"

#include <iostream>

#include "host/code_page.h"
#include "host/run_end.h"
#include "platform/command/command_interpreter.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace velm {

namespace {

// The line runs on the virtual clock as on a PC without a front end; a signal that came ends it
// as it ends the other runs, the program it waits for included (that wait polls every turn).
class ExecHost final : public Host {
 public:
  void Poll(Pc& pc) override { EndOnSignal(pc); }
  void Wait(Pc& pc, double deadline, bool /*breakOnKey*/) override {
    EndOnSignal(pc);
    pc.WaitAlone(deadline);
  }
};

}  // namespace

int ExecCommand(const std::string& root, const std::string& line, std::ostream& out,
                const std::string& dosEmulator) {
  PcOptions options;
  options.virtualClock = true;
  options.dosEmulator = dosEmulator;
  WatchEndSignals();
  Pc pc(options);
  pc.dos.MapDrive('C', root);
  ExecHost host;
  pc.host = &host;
  std::string transcript;
  pc.transcript = &transcript;
  int status = 0;
  try {
    status = RunCommandLine(pc, line);
    EndOnSignal(pc);  // one that came while a command ran without a poll
  } catch (const ProgramEnd& end) {
    status = end.status;
    if (!end.report.empty()) std::cerr << end.report << '\n';
  } catch (const DosError& error) {
    status = kRunTimeErrorStatus;
    transcript += std::string(error.what()) + "\n";
    std::cerr << "velm: " << error.Report() << '\n';
  }
  pc.host = nullptr;
  out << Utf8FromCp437(transcript);
  out.flush();
  return status;
}

}  // namespace velm
