#pragma once
// A small drive C: made for one test in a temporary folder, and a headless run of the whole shell
// on it.

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless_host.h"
#include "host/replay.h"
#include "platform/pc.h"
#include "shell/shell.h"
#include "support/temp_folder.h"

namespace velm::testing {

class FixtureDrive {
 public:
  FixtureDrive();
  ~FixtureDrive();
  FixtureDrive(const FixtureDrive&) = delete;
  FixtureDrive& operator=(const FixtureDrive&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // Writes a file below the root (folders made as needed); lines joined with CR LF.
  void Write(const std::string& relative, const std::string& content);
  void WriteLines(const std::string& relative, const std::vector<std::string>& lines);
  void Remove(const std::string& relative);
  bool Exists(const std::string& relative) const;

  // velm.ini (with comments), a splash picture, a boot script that ends, a saver script,
  // empty desk and tmp folders.
  void WriteStandard();
  // The ten configuration lines, written with a comment line before each.
  void WriteConfig(const std::vector<std::string>& lines);
  // A copy of the shipped drive root/ (with its tmp folder).
  void CopyShippedRoot();
  // A 64 x 32 splash in colours 1 to 15, as an image file.
  void WriteSplash();

 private:
  TempFolder temp_;
  std::filesystem::path root_ = temp_.path();
};

// A headless run of the whole shell. `probe` is called at every poll with the PC and the shell.
class ShellRun {
 public:
  using Probe = std::function<void(Pc&, Shell&)>;

  // `polls`: Every hands the front end every poll (the probe sees them all); WhenDue only those
  // at its due times, as `velm --headless` runs.
  ShellRun(const std::filesystem::path& root, const std::string& replay,
           PcOptions options = PcOptions{}, double timeout = 600.0,
           HeadlessHost::Polls polls = HeadlessHost::Polls::Every);
  ~ShellRun();

  void SetProbe(Probe probe);
  // Runs until the program ends; returns its exit status.
  int Run();

  Pc& pc() { return *pc_; }
  Shell& shell() { return *shell_; }
  const std::string& Terminal() const { return terminal_; }
  // The lines velm writes on the host's error stream ("velm: opening ...: File not found").
  const std::string& HostErrors() const { return errors_; }

 private:
  class ProbeHost;
  std::unique_ptr<Pc> pc_;
  std::unique_ptr<ProbeHost> host_;
  std::unique_ptr<Shell> shell_;
  std::string terminal_;
  std::string errors_;
};

}  // namespace velm::testing
