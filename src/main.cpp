// velm: the command line, then the front end it asks for.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "host/dos_emulator.h"
#include "host/exec_command.h"
#include "host/velm_run.h"
#ifdef VELM_HAVE_SDL
#include "host/sdl/sdl_run.h"
#elif defined(__EMSCRIPTEN__)
#include "host/web/web_run.h"
#endif

namespace {

// Hands the status back after printing, so a caller can report and leave in one return statement.
int Fail(const std::string& message, int status = velm::kUsageStatus) {
  std::cerr << "velm: " << message << '\n';
  return status;
}

int RunVelm(const std::vector<std::string>& args, const std::string& argv0) {
  std::string error;
  const std::optional<velm::RunOptions> parsed = velm::ParseCommandLine(args, error);
  if (!parsed) return Fail(error + " (see velm --help)");
  const velm::RunOptions& options = *parsed;
  // Help, version and the check are answered before the root folder is looked up, so they work
  // even where no usable root exists.
  if (options.help) {
    std::cout << velm::UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "velm " << VELM_VERSION << '\n';
    return 0;
  }
  if (!options.check.empty()) return velm::RunCheck(options.check, std::cout, std::cerr);
  const std::filesystem::path root = velm::RootFolder(options, argv0);
  std::error_code ec;
  // The error_code overload makes a missing or unreadable path come back as false instead of
  // throwing.
  if (!std::filesystem::is_directory(root, ec)) {
    return Fail("the root folder " + root.string() + " does not exist");
  }
  velm::MakeTempFolder(root);
  // This test precedes the headless one, so a command given to execute wins when both options are
  // set.
  if (!options.exec.empty())
    return velm::ExecCommand(root.string(), options.exec, std::cout, velm::DosEmulatorFor(options));
#if defined(__EMSCRIPTEN__)
  // In a page build this return comes first, so the general headless call below is not reached
  // there.
  if (options.headless) return velm::RunReplayInPage(options, root);
#endif
  if (options.headless) return velm::RunHeadless(options, root);
#ifdef VELM_HAVE_SDL
  return velm::RunWindowed(options, root);
#elif defined(__EMSCRIPTEN__)
  return velm::RunInPage(options, root);
#else
  return Fail("this velm was built without SDL2, so it has no window; use --headless", 1);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The program's own name is left out of the arguments and passed separately, for finding the
  // root folder.
  return RunVelm(args, argv[0]);
}
