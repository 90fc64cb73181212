#pragma once
// The three script loops the speed of the shell is measured on (counting, strings, drawing), run
// through the whole headless main loop, and the same work written for Lua and Python. The
// benchmark times them; a test pins what they leave on the screen and in the tables.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/headless_host.h"
#include "platform/pc.h"
#include "shell/shell.h"
#include "support/fixture_drive.h"

namespace velm::testing {

enum class ScriptLoop { Count, String, Draw };

// "count", "string", "draw".
const char* ScriptLoopName(ScriptLoop loop);

// The script of a loop: `rounds` rounds of 30,000 counts, of 20,000 string turns, or of frames
// of the 320 x 200 window set pixel by pixel. It ends on "system".
std::vector<std::string> ScriptLoopLines(ScriptLoop loop, int rounds);

// The draw loop over a `width` x `height` corner of its window, for tests that look after every
// statement.
std::vector<std::string> DrawCornerLines(int width, int height, int frames);

// The shell as the shipped drive runs it (graphics mode, the saver on with five minutes, the
// headless front end) with a script launched from a file and past its declarations.
class LoopRun {
 public:
  explicit LoopRun(const std::vector<std::string>& lines);
  ~LoopRun();
  LoopRun(const LoopRun&) = delete;
  LoopRun& operator=(const LoopRun&) = delete;

  // Runs passes of the main loop until the script stands on its "system" line (not run), calling
  // `afterPass` after each one; the number of passes.
  uint64_t RunToSystem(const std::function<void()>& afterPass = {});
  // Runs `passes` passes as the headless front end runs the main loop, in one call.
  void RunPasses(uint64_t passes);
  bool AtSystem() const;

  Pc& pc() { return pc_; }
  Shell& shell() { return *shell_; }

 private:
  FixtureDrive drive_;
  Pc pc_;
  HeadlessHost host_;
  std::unique_ptr<Shell> shell_;
  int systemLine_ = 0;
};

// The loop's work, the same per turn, as a Lua 5.4 or Python 3 program. With `globals` the
// variables are globals (Lua) or module globals (Python); otherwise locals of a function. The
// program prints the seconds its loop took (measured inside, start-up not counted).
std::string LuaLoopProgram(ScriptLoop loop, int rounds, bool globals);
std::string PythonLoopProgram(ScriptLoop loop, int rounds, bool globals);

// 64-bit FNV-1a of bytes, to pin a screen or a dump in a test.
uint64_t Fingerprint(const void* data, size_t size, uint64_t seed = 14695981039346656037ull);

}  // namespace velm::testing
