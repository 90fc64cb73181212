#pragma once
// Runs of velm: the PC and the shell built for the options, the program's end caught and turned
// into an exit status.

#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "host/run_options.h"
#include "platform/pc.h"
#include "shell/trace_log.h"

namespace velm {

struct Shell;

// Exit statuses besides the program's own: a bad command line or replay file, a snapshot that
// could not be written.
inline constexpr int kUsageStatus = 2;
inline constexpr int kSnapshotStatus = 3;
// --check: the scripts have findings.
inline constexpr int kCheckFindingsStatus = 1;

// velm --check FILE...: findings on `out`, unreadable files on `errors`. 0 when every file is
// clean, kCheckFindingsStatus with findings, kUsageStatus when a file cannot be read.
int RunCheck(const std::vector<std::string>& files, std::ostream& out, std::ostream& errors);

// A headless run on the virtual clock, driven by the options' replay file. `showLastScreen`, when
// given, is shown the PC as the run leaves it (the web page draws its last screen).
int RunHeadless(const RunOptions& options, const std::filesystem::path& root,
                void (*showLastScreen)(const Pc&) = nullptr);

// The PC the options describe (virtual clock for headless runs, real one for the window).
PcOptions MakePcOptions(const RunOptions& options, bool virtualClock);
// The folder mounted as C:: --root, else the shipped root/ found next to the program.
std::filesystem::path RootFolder(const RunOptions& options, const std::string& argv0);
// Makes root's "\tmp" folder when it has none (in any case of its name): the shell keeps its
// screen images there and empties it at the end.
void MakeTempFolder(const std::filesystem::path& root);
// Empties "\tmp\" of the current directory, as the shell's own shutdown does; a missing one is
// nothing to clean up.
void EmptyTempFolder(Pc& pc);
// Maps C: to root (and makes it current).
void MountRoot(Pc& pc, const std::filesystem::path& root);
// MountRoot for a front end: false, and the reason on stderr, when root cannot be drive C:.
bool MountRootOrSayWhy(Pc& pc, const std::filesystem::path& root);

class WavSink;

// The --audio wav:FILE capture, opened before anything runs so that a file that cannot be
// written is told at once: `sink` stays null without a capture; false, with the reason on
// `errors`, when the file cannot be written.
bool OpenWavCapture(const RunOptions& options, std::unique_ptr<WavSink>& sink,
                    std::ostream& errors);

// After a run: ends the WAV file at the moment the machine ended and writes the --shot screenshot.
// Returns the exit status, kSnapshotStatus when a run that ended well could not write them.
int WriteEndOfRunFiles(Pc& pc, const RunOptions& options, WavSink* wav, int status);

// The --trace log of one run: written to its file while the object lives.
class TraceFile {
 public:
  TraceFile() = default;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;
  ~TraceFile();
  // Opens the options' trace file (nothing when there is none), before anything runs; false
  // with `error` set when the file cannot be written.
  bool Open(const RunOptions& options, std::string& error);
  // Hands the log to the shell that runs.
  void Attach(Shell& shell);
  // After the run: the log flushed and closed. A log that could not be written to its end is
  // said on stderr, and a run that ended well then gets kSnapshotStatus.
  int Finish(int status);

 private:
  std::string path_;
  std::unique_ptr<std::ofstream> out_;
  std::unique_ptr<TraceLog> log_;
  Shell* shell_ = nullptr;
};

// Start-up and the main loop until the program ends. Returns the exit status and writes the
// last text screen (messages, error reports) to `terminal`. A run-time error also gets a line
// on `errors` that says what velm was doing and with which DOS path
// ("velm: opening C:\gfx\walpaper.bmp: File not found"). `screenReport`, when given, is set
// to whether the screen the program left shows an error report (a front end keeps it shown).
int RunProgram(Shell& shell, std::ostream& terminal, std::ostream& errors,
               bool* screenReport = nullptr);

}  // namespace velm
