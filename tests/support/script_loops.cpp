/*
 * Builds the same three workloads as shell script lines, as Lua text and as Python text, and
 * drives the script form through a headless shell. LoopRun writes the lines to a file, launches it
 * into slot 1 and passes the main loop until that slot's program counter stands on the last line,
 * which must be "system". The Lua and Python forms come from templates whose @NAME@ marks Fill
 * replaces. The inner limits (30000, 20000, 320 x 200) stand separately in each language, so a
 * change to one belongs in all three or the timings no longer compare like with like.
 */
#include "support/script_loops.h"

#include <filesystem>
#include <stdexcept>

#include "script/launcher.h"
#include "shell/main_loop.h"

namespace velm::testing {

namespace {

std::string Number(int n) {
  return std::to_string(n);
}

// Replaces every "@NAME@" in `text` by its value.
std::string Fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
  // The pairs are applied in order over the whole text, so a mark inside an earlier value is still
  // filled by a later pair.
  for (const auto& [name, value] : values) {
    const std::string mark = "@" + name + "@";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
      text.replace(at, mark.size(), value);
      // Stepping over the inserted value keeps a value that holds its own mark from being replaced
      // without end.
      at += value.size();
    }
  }
  return text;
}

// Bare words such as "row" are the labels the gotos name. Each test stands at the bottom of its
// loop, so even a width of 0 sets one pixel a row. The colour starts at 9 and rises by one a
// frame, so three frames use 9, 10 and 11 and each repaints every pixel of the one before.
std::vector<std::string> DrawLines(int width, int height, int frames) {
  return {"rem Velm_file draw",
          "dim x%",
          "dim y%",
          "dim k%",
          "dim f%",
          "newwin 2 100 100 Draw",
          "let k% = 9",
          "frame",
          "let y% = 0",
          "row",
          "let x% = 0",
          "pixel",
          "pset x% y% k%",
          "let x% inc 1",
          "if x% < " + Number(width),
          "goto pixel",
          "end_if",
          "let y% inc 1",
          "if y% < " + Number(height),
          "goto row",
          "end_if",
          "let k% inc 1",
          "let f% inc 1",
          "if f% < " + Number(frames),
          "goto frame",
          "end_if",
          "system"};
}

// The peers' programs. Lua's goto and Python's while loops take the script's turns; the
// drawing goes into a 640 x 480 byte array at the window's place.
constexpr char kLuaCount[] = R"(
@OPEN@
n, k = 0, 0
::outer::
n = 0
::top::
n = n + 1
if n < 30000 then goto top end
k = k + 1
if k < @ROUNDS@ then goto outer end
@CLOSE@)";

// n counts the comparisons that came out equal and is not reset between rounds: two rounds leave
// it at 40000.
constexpr char kLuaString[] = R"(
@OPEN@
local char = string.char
s, t, c, l, n, i, k = "", "", "", 0, 0, 0, 0
::round::
i = 0
::turn::
s = "hello world"
t = s
l = #t
c = char(65)
if s == t then n = n + 1 end
i = i + 1
if i < 20000 then goto turn end
k = k + 1
if k < @ROUNDS@ then goto round end
@CLOSE@)";

// The table is filled ahead of @OPEN@, which starts the clock, so that work is not timed. With the
// window at 100, 100 the first pixel is index 100 * 640 + 100 = 64100 and the last 299 * 640 + 419
// = 191779, inside the 307200 entries.
constexpr char kLuaDraw[] = R"(
local vram = {}
for p = 0, 640 * 480 - 1 do vram[p] = 0 end
@OPEN@
x, y, k, f = 0, 0, 9, 0
::frame::
y = 0
::row::
x = 0
::pixel::
vram[(100 + y) * 640 + 100 + x] = k
x = x + 1
if x < 320 then goto pixel end
y = y + 1
if y < 200 then goto row end
k = k + 1
f = f + 1
if f < @ROUNDS@ then goto frame end
@CLOSE@)";

// "if not ...: break" at the foot of "while True" gives the same bottom-tested loop as the
// script's if and goto.
constexpr char kPythonCount[] = R"(
@OPEN@
n = 0
k = 0
while True:
    n = 0
    while True:
        n += 1
        if not n < 30000: break
    k += 1
    if not k < @ROUNDS@: break
@CLOSE@)";

constexpr char kPythonString[] = R"(
@OPEN@
s = t = c = ""
l = n = i = k = 0
while True:
    i = 0
    while True:
        s = "hello world"
        t = s
        l = len(t)
        c = chr(65)
        if s == t:
            n += 1
        i += 1
        if not i < 20000: break
    k += 1
    if not k < @ROUNDS@: break
@CLOSE@)";

// vram is the bytearray PythonLoopProgram puts in front. Its items hold 0 to 255 and k starts at
// 9, so 247 rounds is the most it takes: the last frame then writes 255.
constexpr char kPythonDraw[] = R"(
@OPEN@
x = y = f = 0
k = 9
while True:
    y = 0
    while True:
        x = 0
        while True:
            vram[(100 + y) * 640 + 100 + x] = k
            x += 1
            if not x < 320: break
        y += 1
        if not y < 200: break
    k += 1
    f += 1
    if not f < @ROUNDS@: break
@CLOSE@)";

// Python's loop body indented one level, for the function that holds it as locals.
std::string Indented(const std::string& body) {
  // Blank lines stay blank and the last line gains a newline if it had none: "a\nb" becomes "
  // a\n    b\n". On that last line end is npos, and substr cuts the oversized count to what is
  // left.
  std::string out;
  size_t start = 0;
  while (start < body.size()) {
    const size_t end = body.find('\n', start);
    const std::string line = body.substr(start, end - start);
    if (!line.empty()) out += "    " + line;
    out += "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

const char* ScriptLoopName(ScriptLoop loop) {
  switch (loop) {
    case ScriptLoop::Count:
      return "count";
    case ScriptLoop::String:
      return "string";
    case ScriptLoop::Draw:
      return "draw";
  }
  return "";
}

// LoopRun takes the last line as the stopping point, so "system" must stay at the end of each
// list. The count script has 15 lines, which puts it at index 14.
std::vector<std::string> ScriptLoopLines(ScriptLoop loop, int rounds) {
  switch (loop) {
    case ScriptLoop::Count:
      return {"rem Velm_file count",
              "dim n%",
              "dim k%",
              "outer",
              "let n% = 0",
              "top",
              "let n% inc 1",
              "if n% < 30000",
              "goto top",
              "end_if",
              "let k% inc 1",
              "if k% < " + Number(rounds),
              "goto outer",
              "end_if",
              "system"};
    case ScriptLoop::String:
      return {"rem Velm_file string",
              "dim s$",
              "dim t$",
              "dim c$",
              "dim l%",
              "dim n%",
              "dim i%",
              "dim k%",
              "round",
              "let i% = 0",
              "turn",
              "let s$ = \"hello world\"",
              "let t$ = s$",
              "let l% = len t$",
              "let c$ = chr$ 65",
              "if s$ = t$ then",
              "let n% inc 1",
              "end_if",
              "let i% inc 1",
              "if i% < 20000",
              "goto turn",
              "end_if",
              "let k% inc 1",
              "if k% < " + Number(rounds),
              "goto round",
              "end_if",
              "system"};
    case ScriptLoop::Draw:
      return DrawLines(320, 200, rounds);
  }
  return {};
}

std::vector<std::string> DrawCornerLines(int width, int height, int frames) {
  return DrawLines(width, height, frames);
}

// The drive, the host and the shell are tied to pc_ before the main loop is entered, and the
// script is launched only after that.
LoopRun::LoopRun(const std::vector<std::string>& lines)
    : host_({}, 1e12, HeadlessHost::Polls::WhenDue), shell_(std::make_unique<Shell>(pc_)) {
  drive_.WriteLines("loop.bas", lines);
  std::filesystem::create_directories(drive_.Root() / "tmp");  // the window's images
  pc_.dos.MapDrive('C', drive_.Root());
  pc_.host = &host_;
  host_.SetShell(shell_.get());
  pc_.SetScreenMode(12);
  Shell& shell = *shell_;
  shell.windows[0].width = 639;
  shell.windows[0].height = 479;
  shell.saverSwitch = 1;
  shell.idleTime = 300;
  EnterMainLoop(shell);
  LaunchFile(shell, "C:\\loop.bas");
  // Counted from 0, to match the program counter AtSystem compares it with.
  systemLine_ = static_cast<int>(lines.size()) - 1;
  // AtSystem and RunToSystem look at scripts[1] alone, so a script in another slot, or none, has
  // to stop the run here.
  if (shell.CurrentSlot != 1) throw std::runtime_error("the loop script did not load");
}

// Members go in reverse order of declaration: the shell first, then the host, then the Pc the
// shell was built on, and the drive last.
LoopRun::~LoopRun() = default;

bool LoopRun::AtSystem() const {
  return shell_->CurrentSlot == 1 && shell_->scripts[1].programCounter == systemLine_;
}

// Returns 0 when the script already stands on "system". The callback also runs after the pass that
// gets there.
uint64_t LoopRun::RunToSystem(const std::function<void()>& afterPass) {
  uint64_t passes = 0;
  while (!AtSystem()) {
    // A script that ended or left slot 1 can no longer reach the line, and without this check the
    // loop would not end.
    if (shell_->CurrentSlot != 1 || shell_->scripts[1].lineCount == 0) {
      throw std::runtime_error("the loop script stopped before its end");
    }
    MainLoopPass(*shell_);
    ++passes;
    if (afterPass) afterPass();
  }
  return passes;
}

// Makes no check of where the script stands, so the caller picks a count that suits its loop.
void LoopRun::RunPasses(uint64_t passes) {
  MainLoopPasses(*shell_, passes);
}

std::string LuaLoopProgram(ScriptLoop loop, int rounds, bool globals) {
  const char* body = loop == ScriptLoop::Count    ? kLuaCount
                     : loop == ScriptLoop::String ? kLuaString
                                                  : kLuaDraw;
  // The clock starts before run is defined and is read after it returns, so the loop is timed from
  // inside the program.
  std::string program = Fill(body, {{"ROUNDS", Number(rounds)},
                                    {"OPEN", "local start = os.clock()\nlocal function run()"},
                                    {"CLOSE", "end\nrun()\nprint(os.clock() - start)\n"}});
  if (!globals) {
    // The same names declared local to the function, before its first label.
    const size_t open =
        program.find("local function run()") + std::string("local function run()").size();
    // Each variable the template assigns has to be in its list; one left out would stay a global
    // and slow the local form.
    const char* locals = loop == ScriptLoop::Count    ? "\nlocal n, k"
                         : loop == ScriptLoop::String ? "\nlocal s, t, c, l, n, i, k"
                                                      : "\nlocal x, y, k, f";
    program.insert(open, locals);
  }
  return program;
}

std::string PythonLoopProgram(ScriptLoop loop, int rounds, bool globals) {
  const char* body = loop == ScriptLoop::Count    ? kPythonCount
                     : loop == ScriptLoop::String ? kPythonString
                                                  : kPythonDraw;
  // Python's marks for opening and closing are emptied because the clock and the function are
  // added around the text below.
  std::string loopText = Fill(body, {{"ROUNDS", Number(rounds)}, {"OPEN", ""}, {"CLOSE", ""}});
  std::string program = "import time\nvram = bytearray(640 * 480)\n";
  if (globals) {
    program += "start = time.perf_counter()\n" + loopText;
  } else {
    // Names assigned in a Python function are local by themselves, so no list is needed as in Lua;
    // vram comes in as a parameter to be local too.
    program += "def run(vram):\n" + Indented(loopText) + "start = time.perf_counter()\nrun(vram)\n";
  }
  return program + "print(time.perf_counter() - start)\n";
}

// The result can be passed as the seed of the next call: two blocks hashed in turn give the same
// value as both joined. A size of 0 returns the seed.
uint64_t Fingerprint(const void* data, size_t size, uint64_t seed) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  uint64_t hash = seed;
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace velm::testing
