/*
 * Builds a PC for one command line, collects its screen text in a string and writes that out once
 * the line has ended, normally or by one of the two caught exceptions.
 */
#include "host/exec_command.h"

#include <iostream>

#include "platform/command/command_interpreter.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace velm {

int ExecCommand(const std::string& root, const std::string& line, std::ostream& out,
                const std::string& dosEmulator) {
  PcOptions options;
  options.virtualClock = true;
  options.dosEmulator = dosEmulator;
  Pc pc(options);
  pc.dos.MapDrive('C', root);
  std::string transcript;
  pc.transcript = &transcript;
  int status = 0;
  try {
    status = RunCommandLine(pc, line);
  } catch (const ProgramEnd& end) {
    status = end.status;
    if (!end.report.empty()) std::cerr << end.report << '\n';
  } catch (const DosError& error) {
    status = kRunTimeErrorStatus;
    // The message goes into the transcript, after what the line had already shown; standard error
    // gets the report.
    transcript += std::string(error.what()) + "\n";
    std::cerr << "velm: " << error.Report() << '\n';
  }
  out << transcript;
  out.flush();
  return status;
}

}  // namespace velm
