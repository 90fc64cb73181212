/*
 * Builds a small drive folder for a test and runs the whole shell on it without a window. Scripts,
 * configuration and splash all end in Write, which makes the folders above a file. ShellRun joins
 * a Pc, a probing host and a Shell in its constructor; Run then drives the program to its end and
 * keeps what it wrote.
 */
#include "support/fixture_drive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "host/velm_run.h"
#include "platform/image_file.h"

namespace velm::testing {

namespace fs = std::filesystem;

FixtureDrive::FixtureDrive() {
  // Readable by all, as a drive folder made by hand is: a test may run velm as another user.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
}
FixtureDrive::~FixtureDrive() = default;

void FixtureDrive::Write(const std::string& relative, const std::string& content) {
  const fs::path path = root_ / relative;
  fs::create_directories(path.parent_path());
  // Opening truncates, so a second write to a path replaces the file; binary mode keeps the CR LF
  // of WriteLines as given.
  std::ofstream out(path, std::ios::binary);
  out << content;
}

void FixtureDrive::WriteLines(const std::string& relative, const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  Write(relative, content);
}

void FixtureDrive::Remove(const std::string& relative) {
  // Takes a folder with all it holds; a path that does not exist is no error.
  fs::remove_all(root_ / relative);
}

bool FixtureDrive::Exists(const std::string& relative) const {
  return fs::exists(root_ / relative);
}

void FixtureDrive::WriteConfig(const std::vector<std::string>& lines) {
  std::vector<std::string> file = {"' velm test configuration"};
  for (size_t i = 0; i < lines.size(); ++i) {
    file.push_back("' line " + std::to_string(i + 1));
    file.push_back(lines[i]);
  }
  WriteLines("velm.ini", file);
}

void FixtureDrive::WriteSplash() {
  Vga vga;
  vga.SetScreenMode(12);
  // Bars four pixels wide: colour 1 fills columns 0 to 3, colour 15 columns 56 to 59, and columns
  // 60 to 63 of the picture get no bar.
  for (int c = 1; c <= 15; ++c) vga.FillBox((c - 1) * 4, 0, (c - 1) * 4 + 3, 31, c);
  ImageBuffer image(vga.ImageWords(64, 32));
  // A failed ASSERT leaves only this function: no splash is written, and WriteStandard carries on.
  ASSERT_TRUE(vga.CaptureRect(0, 0, 63, 31, image));
  const std::vector<uint8_t> file = EncodeImageFile(image, vga.ImageBytes(64, 32));
  Write("gfx/velm.bsv", std::string(file.begin(), file.end()));
}

void FixtureDrive::CopyShippedRoot() {
  fs::copy(fs::path(VELM_SOURCE_DIR) / "root", root_,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::create_directories(root_ / "tmp");
}

void FixtureDrive::WriteStandard() {
  WriteConfig({"12", "velm", "0", "wallpaper.bmp", "file.ico", "0", "5", "program.ico", "", ""});
  WriteSplash();
  WriteLines("system/boot.BAS", {"rem Velm_file boot", "end"});
  WriteLines("system/saver.BAS", {"rem Velm_file saver", "dim n%", "let n% inc 1", ""});
  fs::create_directories(root_ / "desk");
  fs::create_directories(root_ / "tmp");
}

// Both overrides let HeadlessHost act first, so the probe sees the machine as the poll or wait
// left it. Nothing is called until both the probe and the shell are set.
class ShellRun::ProbeHost : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  void Poll(Pc& pc) override {
    HeadlessHost::Poll(pc);
    if (probe && shell != nullptr) probe(pc, *shell);
  }
  void Wait(Pc& pc, double deadline, bool breakOnKey) override {
    HeadlessHost::Wait(pc, deadline, breakOnKey);
    if (probe && shell != nullptr) probe(pc, *shell);
  }
  Probe probe;
  Shell* shell = nullptr;
};

namespace {

std::vector<ReplayEvent> Parse(const std::string& replay) {
  std::string error;
  auto events = ParseReplay(replay, error);
  // EXPECT records a bad replay as a failure but does not stop, so the run goes on with no events.
  EXPECT_TRUE(events.has_value()) << error;
  return events.value_or(std::vector<ReplayEvent>{});
}

}  // namespace

ShellRun::ShellRun(const fs::path& root, const std::string& replay, PcOptions options,
                   double timeout, HeadlessHost::Polls polls)
    : pc_(std::make_unique<Pc>(options)),
      host_(std::make_unique<ProbeHost>(Parse(replay), timeout, polls)) {
  MountRoot(*pc_, root);
  pc_->host = host_.get();
  shell_ = std::make_unique<Shell>(*pc_);
  // The host is told of the shell twice: SetShell serves HeadlessHost, the `shell` pointer the
  // probe.
  host_->SetShell(shell_.get());
  host_->shell = shell_.get();
}

ShellRun::~ShellRun() {
  // Members are destroyed in reverse order, so the Pc outlives its host; clearing the pointer
  // first keeps it from dangling meanwhile.
  pc_->host = nullptr;
}

void ShellRun::SetProbe(Probe probe) {
  host_->probe = std::move(probe);
}

int ShellRun::Run() {
  std::ostringstream terminal;
  std::ostringstream errors;
  const int status = RunProgram(*shell_, terminal, errors);
  // Filled only once the program has ended: a probe that reads Terminal() during the first run
  // finds it empty.
  terminal_ = terminal.str();
  errors_ = errors.str();
  return status;
}

}  // namespace velm::testing
