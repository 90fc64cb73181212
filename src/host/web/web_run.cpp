#include "host/web/web_run.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "host/code_page.h"
#include "host/desk_drop.h"
#include "host/desk_launch.h"
#include "host/velm_run.h"
#include "host/web/web_audio_sink.h"
#include "host/web/web_host.h"
#include "host/web/web_imports.h"
#include "shell/shell.h"

namespace velm {

namespace {

int RunShellInPage(const RunOptions& options, const std::filesystem::path& root) {
  Pc pc(MakePcOptions(options, /*virtualClock=*/false));
  if (!MountRootOrSayWhy(pc, root)) return 1;
  WebAudioSink sound(pc.clock);
  pc.speaker.SetSink(&sound);
  WebHost host;
  pc.host = &host;
  Shell shell(pc);
  host.SetLauncher([&shell](const std::string& name) { return LaunchDeskScript(shell, name); });
  const int status = RunProgram(shell, std::cout, std::cerr);
  pc.host = nullptr;
  pc.speaker.SetSink(nullptr);
  host.Present(pc);
  return status;
}

void PresentLastScreen(const Pc& pc) {
  RgbFrame frame;
  std::vector<uint8_t> rgba;
  PresentScreen(pc.vga, frame, rgba);
}

}  // namespace

int RunReplayInPage(const RunOptions& options, const std::filesystem::path& root) {
  return RunHeadless(options, root, &PresentLastScreen);
}

int RunInPage(const RunOptions& options, const std::filesystem::path& root) {
  const int status = RunShellInPage(options, root);
  velm_web_ended(status);
  return status;
}

}  // namespace velm

// Called by the page before it writes a dropped file into the desk folder: why the file is
// refused, "" when it is not, into `out` (cut to `outSize` - 1 bytes).
extern "C" EMSCRIPTEN_KEEPALIVE void velm_desk_file_refusal(const char* name, double size,
                                                            char* out, int outSize) {
  if (out == nullptr || outSize <= 0) return;
  const std::string refusal =
      velm::DeskFileRefusal(name, size < 0.0 ? 0 : static_cast<uint64_t>(size));
  const size_t length = std::min(refusal.size(), static_cast<size_t>(outSize - 1));
  std::memcpy(out, refusal.data(), length);
  out[length] = '\0';
}

// Called by the page after it wrote a dropped file into the desk folder of the drive at `root`:
// the number of the desk entry the desktop will list for it (0: not listed).
extern "C" EMSCRIPTEN_KEEPALIVE int velm_desk_entry_number(const char* root, const char* name) {
  if (root == nullptr || name == nullptr) return 0;
  return velm::DeskEntryNumber(root, name);
}

// The number of desk entries whose icons open with a press.
extern "C" EMSCRIPTEN_KEEPALIVE int velm_openable_desk_entries() {
  return velm::kOpenableDeskEntries;
}

// The editor's text is the characters the screen shows: the character of a code 128-255, and the
// code of a character (-1 for one the code page lacks).
extern "C" EMSCRIPTEN_KEEPALIVE int velm_code_point_for_cp437(int code) {
  if (code < 128 || code > 255) return code;
  const std::string utf8 = velm::Utf8ForCp437(static_cast<uint8_t>(code));
  size_t pos = 0;
  return velm::NextCodePoint(utf8, pos);
}

extern "C" EMSCRIPTEN_KEEPALIVE int velm_cp437_for_code_point(int codePoint) {
  if (codePoint < 128) return codePoint;
  const std::optional<uint8_t> code = velm::Cp437ForCodePoint(codePoint);
  return code ? *code : -1;
}
