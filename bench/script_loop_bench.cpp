// The let/if/goto loop of a typical script three ways in one run: through StepScript alone,
// through the whole headless main loop (MouseStatus, one statement, the key read, the saver
// test, the host's end of pass), and the same loop in Lua 5.4 (linked in when found). The last
// benchmark runs the main loop and Lua back to back and gives their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/headless_host.h"
#include "platform/pc.h"
#include "script/launcher.h"
#include "script/statement_reader.h"
#include "shell/main_loop.h"
#include "shell/shell.h"
#include "support/fixture_drive.h"

#ifdef VELM_HAVE_LUA
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#endif

namespace velm {
namespace {

const std::vector<std::string>& LoopScript() {
  static const std::vector<std::string> lines{
      "rem Velm_file", "dim i%",           "dim n%",          "dim s$",
      "top",           "let i% inc 1",     "let n% = i% + 3", "if i% > 1000",
      "let i% = 0",    "end_if",           "if n% = 5 then",  "let s$ = \"five\"",
      "end_if",        "let n% = n% - i%", "goto top"};
  return lines;
}

// One turn of i% from 1 to 1001 runs 7 statements a turn and the two blocks once each.
constexpr int kTurnsPerRound = 1001;
constexpr int kStatementsPerRound = 7 * kTurnsPerRound + 4;

// The shell as the shipped drive runs it: graphics mode, the screen saver on with five
// minutes, the script loaded by the launcher from a file and its window active (so the saver
// never starts), the headless front end.
struct LoopMachine {
  LoopMachine() {
    drive.WriteLines("loop.bas", LoopScript());
    pc.dos.MapDrive('C', drive.Root());
    pc.host = &host;
    pc.SetScreenMode(12);
    shell.windows[0].width = 639;
    shell.windows[0].height = 479;
    shell.windows[1].scriptSlot = 1;
    shell.WindowCount = 1;
    shell.ActiveWindow = 1;
    shell.saverSwitch = 1;
    shell.idleTime = 300;
    EnterMainLoop(shell);
    LaunchFile(shell, "C:\\loop.bas");
    // Past the declarations: the benchmark measures the loop.
    for (int i = 0; i < 4; ++i) MainLoopPass(shell);
  }
  bool InLoop() const {
    const int counter = shell.scripts[1].programCounter;
    return shell.CurrentSlot == 1 && counter >= 4 && counter < 15;
  }
  testing::FixtureDrive drive;
  Pc pc;
  HeadlessHost host{{}, 1e12, HeadlessHost::Polls::WhenDue};
  Shell shell{pc};
};

// Statements a second through Pass, one statement each call.
template <void (*Pass)(Shell&)>
void RunPasses(benchmark::State& state) {
  LoopMachine machine;
  for (auto _ : state) Pass(machine.shell);
  if (!machine.InLoop()) state.SkipWithError("the script left its loop");
  state.SetItemsProcessed(state.iterations());
}

void BM_LoopStepScript(benchmark::State& state) {
  RunPasses<StepScript>(state);
}
BENCHMARK(BM_LoopStepScript);

void BM_LoopMainLoop(benchmark::State& state) {
  RunPasses<MainLoopPass>(state);
}
BENCHMARK(BM_LoopMainLoop);

// The passes as the headless front end runs them, a round of the loop a call: those in which only
// the script computes skip the reads whose results are known.
void BM_LoopMainLoopPasses(benchmark::State& state) {
  LoopMachine machine;
  for (auto _ : state) MainLoopPasses(machine.shell, kStatementsPerRound);
  if (!machine.InLoop()) state.SkipWithError("the script left its loop");
  state.SetItemsProcessed(state.iterations() * kStatementsPerRound);
}
BENCHMARK(BM_LoopMainLoopPasses);

#ifdef VELM_HAVE_LUA

// The same lines in Lua, with labels and goto as the script has them; local variables, as Lua
// code is written. The argument is the number of turns.
constexpr char kLuaLoop[] = R"(
return function(turns)
  local i, n, s = 0, 0, ""
  local turn = 0
  ::top::
  turn = turn + 1
  if turn > turns then return i + n + #s end
  i = i + 1
  n = i + 3
  if i > 1000 then i = 0 end
  if n == 5 then s = "five" end
  n = n - i
  goto top
end
)";

// For comparison only: the same loop with the variables as globals, found by name in a table on
// every use as the script's variables are.
std::string LuaLoopWithGlobals() {
  std::string source = kLuaLoop;
  const std::string local = "local i, n, s";
  source.replace(source.find(local), local.size(), "i, n, s");
  return source;
}

class LuaLoop {
 public:
  explicit LuaLoop(const char* source = kLuaLoop) : lua_(luaL_newstate()) {
    luaL_openlibs(lua_);
    if (luaL_dostring(lua_, source) != LUA_OK) return;
    function_ = luaL_ref(lua_, LUA_REGISTRYINDEX);
  }
  ~LuaLoop() { lua_close(lua_); }
  LuaLoop(const LuaLoop&) = delete;
  LuaLoop& operator=(const LuaLoop&) = delete;

  bool Ready() const { return function_ != LUA_NOREF; }
  // Runs the loop for `turns` turns.
  void Run(lua_Integer turns) {
    lua_rawgeti(lua_, LUA_REGISTRYINDEX, function_);
    lua_pushinteger(lua_, turns);
    lua_call(lua_, 1, 1);
    benchmark::DoNotOptimize(lua_tointeger(lua_, -1));
    lua_pop(lua_, 1);
  }

 private:
  lua_State* lua_;
  int function_ = LUA_NOREF;
};

// Items are statements of the script's count (kStatementsPerRound for each round of turns).
// state.range(0): local variables (0), the goal's measure, or globals (1).
void BM_LoopLua(benchmark::State& state) {
  const std::string source = state.range(0) == 0 ? std::string(kLuaLoop) : LuaLoopWithGlobals();
  LuaLoop lua(source.c_str());
  if (!lua.Ready()) {
    state.SkipWithError("the Lua loop did not load");
    return;
  }
  for (auto _ : state) lua.Run(kTurnsPerRound);
  state.SetItemsProcessed(state.iterations() * kStatementsPerRound);
}
BENCHMARK(BM_LoopLua)->Arg(0)->Arg(1);

// Both in one benchmark, round by round: the main loop's statements a second (run as the headless
// front end runs it), Lua's, and the main loop's share of Lua's speed.
void BM_LoopMainLoopToLua(benchmark::State& state) {
  using Seconds = std::chrono::duration<double>;
  LoopMachine machine;
  LuaLoop lua;
  if (!lua.Ready()) {
    state.SkipWithError("the Lua loop did not load");
    return;
  }
  double velmSeconds = 0.0;
  double luaSeconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    MainLoopPasses(machine.shell, kStatementsPerRound);
    const auto middle = std::chrono::steady_clock::now();
    lua.Run(kTurnsPerRound);
    const auto end = std::chrono::steady_clock::now();
    velmSeconds += Seconds(middle - start).count();
    luaSeconds += Seconds(end - middle).count();
  }
  if (!machine.InLoop()) state.SkipWithError("the script left its loop");
  const double statements = static_cast<double>(state.iterations()) * kStatementsPerRound;
  state.counters["velm_per_s"] = statements / velmSeconds;
  state.counters["lua_per_s"] = statements / luaSeconds;
  state.counters["velm_to_lua"] = luaSeconds / velmSeconds;
}
BENCHMARK(BM_LoopMainLoopToLua);

#else

void BM_LoopLua(benchmark::State& state) {
  state.SkipWithError("liblua5.4 was not found when this was built: no Lua figures");
}
BENCHMARK(BM_LoopLua)->Arg(0)->Arg(1);

#endif

}  // namespace
}  // namespace velm
