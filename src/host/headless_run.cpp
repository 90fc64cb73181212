/*
 * Carries out a whole headless run and finds or prepares the folder it uses as its root. Input and
 * output files are opened before the PC is built, so a bad replay, capture or trace file ends the
 * run with kUsageStatus before any program starts. After the program ends, its status passes
 * through the trace, the end-of-run files and the snapshot problems in turn.
 */
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/headless_host.h"
#include "host/replay.h"
#include "host/run_end.h"
#include "host/velm_run.h"
#include "host/wav_sink.h"
#include "platform/dos/dos_names.h"
#include "shell/shell.h"

namespace velm {

namespace {

int Fail(const std::string& message) {
  std::cerr << "velm: " << message << '\n';
  return kUsageStatus;
}

}  // namespace

int RunHeadless(const RunOptions& options, const std::filesystem::path& root,
                void (*showLastScreen)(const Pc&)) {
  std::vector<ReplayEvent> events;
  if (!options.replay.empty()) {
    std::ifstream in(options.replay, std::ios::binary);
    if (!in) return Fail("cannot read the replay file " + options.replay);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto parsed = ParseReplay(text.str(), error);
    if (!parsed) return Fail(options.replay + ": " + error);
    events = std::move(*parsed);
  }
  WatchEndSignals();
  // Declared before the PC, the sink is destroyed after it, so the speaker's pointer stays valid
  // for the PC's whole life.
  std::unique_ptr<WavSink> wav;
  if (!OpenWavCapture(options, wav, std::cerr)) return kUsageStatus;
  TraceFile trace;
  if (std::string error; !trace.Open(options, error)) return Fail(error);
  Pc pc(MakePcOptions(options, true));
  MountRoot(pc, root);
  HeadlessHost host(events, options.timeout, HeadlessHost::Polls::WhenDue);
  host.SetPassRate(options.passRate);
  pc.host = &host;
  if (wav) pc.speaker.SetSink(wav.get());
  Shell shell(pc);
  host.SetShell(&shell);
  trace.Attach(shell);
  int status = trace.Finish(RunProgram(shell, std::cout, std::cerr));
  // The host is destroyed before the PC, and the work below no longer needs its polls.
  pc.host = nullptr;
  if (showLastScreen != nullptr) showLastScreen(pc);
  status = WriteEndOfRunFiles(pc, options, wav.get(), status);
  for (const std::string& problem : host.Problems()) {
    std::cerr << "velm: " << options.replay << ": " << problem << '\n';
    // An unwritten snapshot changes only a status of 0; an earlier failure keeps its own.
    if (status == 0) status = kSnapshotStatus;
  }
  return status;
}

std::filesystem::path RootFolder(const RunOptions& options, const std::string& argv0) {
  namespace fs = std::filesystem;
  if (!options.root.empty()) return fs::absolute(options.root);
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  const fs::path dir = ec ? fs::absolute(argv0).parent_path() : exe.parent_path();
  // For /opt/bin/velm this tries /opt/bin/root, then /opt/root; a folder counts only if it holds
  // velm.ini. An error in the test counts as not found.
  for (const fs::path& candidate : {dir / "root", dir.parent_path() / "root"}) {
    if (fs::exists(candidate / "velm.ini", ec)) return candidate;
  }
#ifdef VELM_DEFAULT_ROOT
  return fs::path(VELM_DEFAULT_ROOT);
#else
  return dir / "root";
#endif
}

void MakeTempFolder(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A host file system may tell "TMP" from "tmp", so the names are compared in upper case to avoid
  // making a second one. A read error ends the loop, and creation is still tried.
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (UpperAscii(it->path().filename().string()) == "TMP") return;  // DOS names ignore case
  }
  fs::create_directory(root / "tmp", ec);
}

}  // namespace velm
