// Running the shell on a prepared PC: shared by the window and the headless runner.
#include <fstream>
#include <iostream>
#include <new>

#include "host/code_page.h"
#include "host/dos_emulator.h"
#include "host/output_file.h"
#include "host/png_writer.h"
#include "host/velm_run.h"
#include "host/wav_sink.h"
#include "platform/program_end.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell/trace_log.h"

namespace velm {

namespace {

// A run-time error: the report on the text screen, as the program leaves it.
void ShowRunTimeError(Pc& pc, const std::string& report) {
  // WriteTextScreen only copies mode 0, so switching to it here is also what lets the report reach
  // the terminal at the end of RunProgram.
  pc.SetScreenMode(0);
  pc.vga.PrintText(report, true);
}

// Collects the rows first, because trailing empty rows can only be dropped once the last one is
// known. Blank rows between lines of text stay, and a wholly blank screen writes nothing. In any
// mode but 0 there is no text to copy.
void WriteTextScreen(const Vga& vga, std::ostream& terminal) {
  if (vga.Mode() != 0) return;
  std::vector<std::string> rows;
  for (int row = 1; row <= vga.TextRows(); ++row) {
    std::string text = vga.TextRow(row);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    rows.push_back(text);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  for (const std::string& row : rows) terminal << Utf8FromCp437(row) << '\n';
  terminal.flush();
}

}  // namespace

// Builds a DOS pattern from the current drive and directory. Drive 2 with directory "VELM" gives
// "C:\VELM\tmp\*.*"; in the root the folder is empty and its backslash is left out, giving
// "C:\tmp\*.*".
void EmptyTempFolder(Pc& pc) {
  const int drive = pc.dos.CurrentDrive() & 0xFF;
  const std::string directory = pc.dos.CurrentDirectory(0).value_or("");
  // Cuts the name at its first NUL. Without one, find returns npos and the whole name is kept.
  const std::string folder = directory.substr(0, directory.find('\0'));
  const std::string pattern = std::string(1, static_cast<char>('A' + drive)) + ":\\" + folder +
                              (folder.empty() ? "" : "\\") + "tmp\\*.*";
  // A DosError must not leave this function: EndRunAsShutdownDoes calls it just before throwing
  // ProgramEnd, and that end would be lost.
  try {
    pc.DeleteFiles(pattern);
  } catch (const DosError&) {
    // No "\tmp\" to empty (or a file in it that stays): nothing more to do on the way out.
  }
}

PcOptions MakePcOptions(const RunOptions& options, bool virtualClock) {
  PcOptions pc;
  pc.virtualClock = virtualClock;
  pc.startSeconds = options.startTime;
  pc.mouseInstalled = !options.noMouse;
  pc.dosEmulator = DosEmulatorFor(options);
  // An empty date leaves the default of PcOptions. Otherwise the text is cut at fixed places,
  // "03-15-1994" into 3, 15 and 1994. std::stoi throws on anything but a number, so this relies on
  // ValidDate having passed the text.
  if (options.startDate.size() == 10) {
    pc.date.month = std::stoi(options.startDate.substr(0, 2));
    pc.date.day = std::stoi(options.startDate.substr(3, 2));
    pc.date.year = std::stoi(options.startDate.substr(6, 4));
  }
  return pc;
}

void MountRoot(Pc& pc, const std::filesystem::path& root) {
  pc.dos.MapDrive('C', root);
}

// Only a DosError becomes a message and false; other exceptions pass through to the caller.
bool MountRootOrSayWhy(Pc& pc, const std::filesystem::path& root) {
  try {
    MountRoot(pc, root);
    return true;
  } catch (const DosError& error) {
    std::cerr << "velm: cannot use " << root.string() << " as drive C: (" << error.what() << ")\n";
    return false;
  }
}

// True means "go on", not "there is a sink": without "wav:" the sink is left untouched. On failure
// it is reset, so the caller never holds one that could not open its file.
bool OpenWavCapture(const RunOptions& options, std::unique_ptr<WavSink>& sink,
                    std::ostream& errors) {
  // rfind with position 0 can only match at the start, which makes it a prefix test; the 4 below
  // is the length of "wav:".
  if (options.audio.rfind("wav:", 0) != 0) return true;
  const std::string path = options.audio.substr(4);
  sink = std::make_unique<WavSink>(path);
  if (sink->Ok()) return true;
  errors << "velm: " << OutputFileRefusal("sound file", path, sink->OpenError(), "--audio wav:")
         << '\n';
  sink.reset();
  return false;
}

// Tries both files even when the first fails. A write failure replaces only a status of 0, so a
// run that already ended with an error keeps its own status.
int WriteEndOfRunFiles(Pc& pc, const RunOptions& options, WavSink* wav, int status) {
  if (wav != nullptr && !wav->Finish(pc.clock.Elapsed())) {
    std::cerr << "velm: cannot write " << options.audio.substr(4) << '\n';
    if (status == 0) status = kSnapshotStatus;
  }
  if (!options.shot.empty()) {
    RgbFrame frame;
    pc.vga.Render(frame);
    std::string error;
    if (!WritePng(options.shot, frame, error)) {
      std::cerr << "velm: " << error << '\n';
      if (status == 0) status = kSnapshotStatus;
    }
  }
  return status;
}

// The shell holds a plain pointer to the log owned here. If Finish did not run, it is cleared now,
// before the log goes. An attached shell must therefore outlive this object.
TraceFile::~TraceFile() {
  if (shell_ != nullptr) shell_->trace = nullptr;
}

// Without --trace this succeeds and creates no log, and the missing log is what makes Attach and
// Finish do nothing.
bool TraceFile::Open(const RunOptions& options, std::string& error) {
  if (options.trace.empty()) return true;
  out_ = std::make_unique<std::ofstream>();
  const std::string reason =
      OpenOutputFile(*out_, options.trace, std::ios::binary | std::ios::trunc);
  if (!reason.empty()) {
    error = OutputFileRefusal("trace file", options.trace, reason, "--trace");
    out_.reset();
    return false;
  }
  const uint64_t limit = options.traceLimit != 0 ? options.traceLimit : TraceLog::kDefaultLimit;
  log_ = std::make_unique<TraceLog>(*out_, limit);
  path_ = options.trace;
  return true;
}

void TraceFile::Attach(Shell& shell) {
  if (!log_) return;
  shell_ = &shell;
  shell.trace = log_.get();
}

// Closes the file before testing it, because buffered text may reach the disk only then and a full
// disk shows up no earlier. Detaching at the end makes a second call, and the destructor,
// harmless.
int TraceFile::Finish(int status) {
  if (!log_ || shell_ == nullptr) return status;
  log_->Finish(shell_->pc.clock.Elapsed());
  out_->close();
  if (log_->Failed() || out_->fail()) {
    std::cerr << "velm: cannot write the trace file " << path_ << " to its end\n";
    if (status == 0) status = kSnapshotStatus;
  }
  shell_->trace = nullptr;
  shell_ = nullptr;
  return status;
}

// Turns each way the shell can end into an exit status. A ProgramEnd brings its own status and its
// report goes to `errors` alone; the other exceptions are run-time errors, shown on the text
// screen as well. The handler for std::bad_alloc must stand before the one for std::exception, its
// base class, or it would never be reached.
int RunProgram(Shell& shell, std::ostream& terminal, std::ostream& errors, bool* screenReport) {
  int status = 0;
  std::string hostReport;
  std::string runTimeError;
  std::string errorLine;
  shell.terminal = &errors;
  try {
    RunShell(shell);
  } catch (const ProgramEnd& end) {
    status = end.status;
    hostReport = end.report;
  } catch (const DosError& error) {
    status = kRunTimeErrorStatus;
    runTimeError = error.what();
    // The text screen keeps the DOS report as it is; the terminal learns what to fix.
    ShowRunTimeError(shell.pc, runTimeError);
    errorLine = "velm: " + error.Report();
  } catch (const std::bad_alloc&) {
    // The host had no memory left for something: a run-time error like any other.
    status = kRunTimeErrorStatus;
    runTimeError = "Out of memory";
    ShowRunTimeError(shell.pc, runTimeError);
    errorLine = "velm: the host ran out of memory";
  } catch (const std::exception& error) {
    status = kRunTimeErrorStatus;
    runTimeError = "Internal error";
    ShowRunTimeError(shell.pc, runTimeError);
    errorLine = std::string("velm: internal error: ") + error.what();
  }
  // A run that a report ends leaves no screen images behind, as the shell's shutdown does not.
  if (!runTimeError.empty()) EmptyTempFolder(shell.pc);
  // Has to come before the caller's TraceFile::Finish, which detaches the log. A run ended by
  // SIGTERM gives "end, exit status 143: velm: ended by SIGTERM", from 128 + 15.
  TraceEvent(shell, [&] {
    const std::string& report = hostReport.empty() ? runTimeError : hostReport;
    return "end, exit status " + std::to_string(status) + (report.empty() ? "" : ": " + report);
  });
  if (screenReport != nullptr) *screenReport = !runTimeError.empty();
  WriteTextScreen(shell.pc.vga, terminal);
  if (!hostReport.empty()) errors << hostReport << '\n';
  if (!errorLine.empty()) errors << errorLine << '\n';
  return status;
}

}  // namespace velm
