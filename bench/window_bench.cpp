// The window front end's figures: presenting a 640x480 frame, the time from a host pointer event
// to the frame that shows it, the CPU and memory the desktop and waiting scripts cost, and a
// 100,000-statement script run in the window. The renderer argument: 0 the one velm chooses (SDL's
// software renderer where the accelerated one would rasterise in software, as on Xvfb), 1 SDL's
// OpenGL renderer. Uses $DISPLAY, or an Xvfb of its own when there is none.
#ifdef VELM_HAVE_SDL

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/sdl/sdl_host.h"
#include "host/sdl/sdl_screen.h"
#include "host/velm_run.h"
#include "platform/pc.h"
#include "script/launcher.h"
#include "shell/main_loop.h"
#include "shell/shell.h"
#include "shell/trace_log.h"
#include "support/child_process.h"
#include "support/fixture_drive.h"

namespace velm {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

double SecondsSince(Steady::time_point start) {
  return std::chrono::duration<double>(Steady::now() - start).count();
}

// Seconds of CPU (user + system) a process has used, from /proc.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0.0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0;
  unsigned long long stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// $DISPLAY, or an Xvfb started for the benchmark (DISPLAY set while it runs).
class BenchDisplay {
 public:
  BenchDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') return;
    xvfb_ = std::make_unique<testing::XvfbServer>();
    if (!xvfb_->Display().empty()) setenv("DISPLAY", xvfb_->Display().c_str(), 1);
  }
  ~BenchDisplay() {
    if (xvfb_) unsetenv("DISPLAY");
  }
  BenchDisplay(const BenchDisplay&) = delete;
  BenchDisplay& operator=(const BenchDisplay&) = delete;
  bool Ok() const {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
  }
  pid_t Server() const { return xvfb_ ? xvfb_->Pid() : -1; }

 private:
  std::unique_ptr<testing::XvfbServer> xvfb_;
};

// SDL's video for one benchmark.
class Video {
 public:
  Video() { ok_ = display_.Ok() && SDL_Init(SDL_INIT_VIDEO) == 0; }
  ~Video() {
    if (ok_) SDL_Quit();
  }
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;
  bool Ok() const { return ok_; }

 private:
  BenchDisplay display_;
  bool ok_ = false;
};

// The renderer an SdlScreen made after this gets: 0 velm's choice, 1 OpenGL.
void UseRenderer(int64_t renderer) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer == 1 ? "opengl" : "");
}

std::string RendererName(const SdlScreen& screen) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(SDL_GetRenderer(screen.Window()), &info);
  return std::string("renderer ") + (info.name != nullptr ? info.name : "?");
}

// A field of /proc/PID/status in kB or as a count ("VmHWM", "Threads"); 0 when absent.
double StatusField(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  }
  return 0.0;
}

void PaintPattern(Vga& vga) {
  for (int y = 0; y < vga.Height(); ++y) {
    for (int x = 0; x < vga.Width(); ++x) vga.DrawPixel(x, y, (x / 8 + y / 8) % 16);
  }
}

// One changed frame: rendered through the palette, uploaded to the texture, drawn and shown.
void BM_PresentFrame(benchmark::State& state) {
  Video video;
  if (!video.Ok()) return state.SkipWithError("no display");
  UseRenderer(state.range(2));
  SdlScreen screen(static_cast<int>(state.range(0)), false);
  if (!screen.Ok()) return state.SkipWithError(screen.Error().c_str());
  Pc pc;
  pc.SetScreenMode(static_cast<int>(state.range(1)));
  PaintPattern(pc.vga);
  SDL_PumpEvents();
  int n = 0;
  for (auto _ : state) {
    pc.vga.DrawPixel(n % 320, 0, n & 15);
    ++n;
    screen.Present(pc.vga);
  }
  state.SetLabel(RendererName(screen));
}
BENCHMARK(BM_PresentFrame)
    ->ArgsProduct({{1, 2}, {12, 13}, {0, 1}})
    ->ArgNames({"scale", "mode", "renderer"})
    ->Unit(benchmark::kMicrosecond);

// Only the part of a present that is not the emulated VGA's: the frame is already rendered.
void BM_PresentUnchangedFrame(benchmark::State& state) {
  Video video;
  if (!video.Ok()) return state.SkipWithError("no display");
  SdlScreen screen(static_cast<int>(state.range(0)), false);
  if (!screen.Ok()) return state.SkipWithError(screen.Error().c_str());
  Pc pc;
  pc.SetScreenMode(12);
  PaintPattern(pc.vga);
  screen.Present(pc.vga);
  for (auto _ : state) screen.Present(pc.vga);
}
BENCHMARK(BM_PresentUnchangedFrame)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("scale")
    ->Unit(benchmark::kMicrosecond);

// The texture upload and the draw into the window's back buffer, without showing it: the part
// of a present that is the front end's own work (the rest is the display's buffer swap).
void BM_TextureUploadAndDraw(benchmark::State& state) {
  Video video;
  if (!video.Ok()) return state.SkipWithError("no display");
  SdlScreen screen(static_cast<int>(state.range(0)), false);
  if (!screen.Ok()) return state.SkipWithError(screen.Error().c_str());
  SDL_Renderer* renderer = SDL_GetRenderer(screen.Window());
  Pc pc;
  pc.SetScreenMode(12);
  PaintPattern(pc.vga);
  RgbFrame frame;
  pc.vga.Render(frame);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                           SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const SDL_Rect dest{0, 0, w, h};
  for (auto _ : state) {
    SDL_UpdateTexture(texture, nullptr, frame.pixels.data(), frame.width * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dest);
    SDL_RenderFlush(renderer);
  }
  SDL_DestroyTexture(texture);
}
BENCHMARK(BM_TextureUploadAndDraw)->Arg(1)->Arg(2)->ArgName("scale")->Unit(benchmark::kMicrosecond);

void BM_VgaRender(benchmark::State& state) {
  Pc pc;
  pc.SetScreenMode(12);
  PaintPattern(pc.vga);
  RgbFrame frame;
  for (auto _ : state) {
    pc.vga.Render(frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_VgaRender)->Unit(benchmark::kMicrosecond);

// A host pointer move (a warp through the X server) until the frame showing the emulated pointer
// at its new place is presented, while the program idles as the desktop's main loop does, or
// while the shell's main loop runs a script that waits in "sleep" (script 1) or one that counts
// as fast as it can (script 2).
void BM_PointerToPresentedFrame(benchmark::State& state) {
  Video video;
  if (!video.Ok()) return state.SkipWithError("no display");
  UseRenderer(state.range(1));
  SdlScreen screen(1, false);
  if (!screen.Ok()) return state.SkipWithError(screen.Error().c_str());
  PcOptions options;
  options.virtualClock = false;
  Pc pc(options);
  testing::FixtureDrive drive;
  drive.WriteStandard();
  drive.WriteLines("desk/wait.BAS", {"rem Velm_file waits", "sleep 3600", "end"});
  drive.WriteLines("desk/count.BAS",
                   {"rem Velm_file counts", "dim n%", "top", "let n% inc 1", "goto top"});
  MountRoot(pc, drive.Root());
  pc.SetScreenMode(12);
  PaintPattern(pc.vga);
  pc.mouse.Reset();
  SdlHost host(screen, nullptr, nullptr, 0);
  pc.host = &host;
  Shell shell(pc);
  const int64_t script = state.range(2);
  const bool sleeping = script == 1;
  if (script != 0) {
    shell.windows[0].width = 639;
    shell.windows[0].height = 479;
    EnterMainLoop(shell);
    LaunchFile(shell, sleeping ? "C:\\desk\\wait.BAS" : "C:\\desk\\count.BAS");
  } else {
    pc.mouse.Show();
  }
  const auto pass = [&] {
    if (script != 0) {
      MainLoopPass(shell);
      return;
    }
    pc.MouseStatus();
    pc.ReadKey();
    pc.TimerSeconds();
    host.EndOfPass(pc);
  };
  const auto idle = [&](double seconds) {
    const Steady::time_point start = Steady::now();
    while (SecondsSince(start) < seconds) pass();
  };
  idle(0.3);
  int n = 0;
  double worst = 0.0;
  for (auto _ : state) {
    idle(state.range(0) / 1000.0);
    const int x = 100 + (n++ % 2) * 300;
    const uint64_t before = screen.Presents();
    const Steady::time_point start = Steady::now();
    SDL_WarpMouseInWindow(screen.Window(), x, 200);
    while (screen.Presents() == before || pc.mouse.Status().x != x) {
      pass();
      if (SecondsSince(start) > 1.0) break;
    }
    const double seconds = SecondsSince(start);
    worst = std::max(worst, seconds);
    state.SetIterationTime(seconds);
  }
  if (sleeping && shell.scripts[1].programCounter != 1) state.SkipWithError("the sleep ended");
  pc.host = nullptr;
  state.counters["worst_ms"] = worst * 1000.0;
  state.counters["refresh_ms"] = screen.RefreshSeconds() * 1000.0;
  const char* scene = script == 0 ? ", desktop polls"
                      : sleeping  ? ", script in sleep"
                                  : ", script counts";
  state.SetLabel(RendererName(screen) + scene);
}
// The first argument: milliseconds of idling before the move (0: right after the previous frame).
BENCHMARK(BM_PointerToPresentedFrame)
    ->ArgsProduct({{0, 40}, {0, 1}, {0}})
    ->Args({0, 0, 1})
    ->Args({40, 0, 1})
    ->Args({0, 0, 2})
    ->Args({40, 0, 2})
    ->ArgNames({"idle_ms", "renderer", "script"})
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

fs::path VelmBinary() {
  std::error_code ec;
  const fs::path self = fs::canonical("/proc/self/exe", ec);
  return self.parent_path() / "velm";
}

// The shipped drive when it is complete, else a small one made for the run.
fs::path IdleRoot(testing::FixtureDrive& drive) {
  const fs::path shipped = fs::path(VELM_SOURCE_DIR) / "root";
  if (fs::exists(shipped / "gfx" / "velm.bsv") && fs::exists(shipped / "velm.ini")) {
    drive.CopyShippedRoot();
    return drive.Root();
  }
  drive.WriteStandard();
  return drive.Root();
}

// What runs while velm is measured: the desktop alone, or a shipped script that only waits.
enum class IdleScene { kDesktop = 0, kClock = 1, kFormInput = 2, kSaver = 3 };

const char* SceneName(IdleScene scene) {
  switch (scene) {
    case IdleScene::kClock:
      return "clock in sleep";
    case IdleScene::kFormInput:
      return "form in input";
    case IdleScene::kSaver:
      return "saver";
    case IdleScene::kDesktop:
      break;
  }
  return "desktop";
}

// Sets the drive up for the scene: the clock or the form as the boot script, or the saver after
// one second of idleness. False when the drive lacks what the scene needs.
bool PrepareScene(const fs::path& root, IdleScene scene) {
  std::error_code ec;
  const fs::path boot = root / "system" / "boot.BAS";
  switch (scene) {
    case IdleScene::kDesktop:
      return true;
    case IdleScene::kClock:
      return fs::copy_file(root / "desk" / "clock.BAS", boot, fs::copy_options::overwrite_existing,
                           ec);
    case IdleScene::kFormInput:
      return fs::copy_file(root / "desk" / "form.BAS", boot, fs::copy_options::overwrite_existing,
                           ec);
    case IdleScene::kSaver: {
      // Numbered line 7 is the idle time in minutes: 0.02 is one second.
      std::ifstream in(root / "velm.ini", std::ios::binary);
      std::vector<std::string> lines;
      int numbered = 0;
      for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '\'') ++numbered;
        if (numbered == 7 && (line.empty() || line[0] != '\'')) line = "0.02\r";
        lines.push_back(line);
      }
      if (numbered < 7) return false;
      std::ofstream out(root / "velm.ini", std::ios::binary | std::ios::trunc);
      for (const std::string& line : lines) out << line << '\n';
      return static_cast<bool>(out);
    }
  }
  return false;
}

// velm in its window while only waiting (the desktop, or a script in "sleep" or "input"): CPU
// over 10 s after the start-up, of velm and of the X server it draws on, and velm's peak memory
// (resident) and threads.
void BM_IdleDesktopCpu(benchmark::State& state) {
  BenchDisplay display;
  if (!display.Ok()) return state.SkipWithError("no display");
  testing::FixtureDrive drive;
  const fs::path root = IdleRoot(drive);
  const auto scene = static_cast<IdleScene>(state.range(1));
  const bool shipped = root == drive.Root() && fs::exists(root / "desk" / "hello.BAS");
  if (scene != IdleScene::kDesktop && (!shipped || !PrepareScene(root, scene)))
    return state.SkipWithError("the scene needs the shipped drive");
  const std::string log = (drive.Root() / "velm.log").string();
  for (auto _ : state) {
    std::vector<std::string> argv = {
        VelmBinary().string(), "--root", root.string(), "--audio", "none", "--scale", "1"};
    if (state.range(0) == 1)
      argv.insert(argv.begin(), {"/usr/bin/env", "SDL_RENDER_DRIVER=opengl"});
    testing::ChildProcess child(argv, "", log);
    const pid_t velm = child.Pid();
    if (!child.Started()) return state.SkipWithError("cannot start velm");
    std::this_thread::sleep_for(std::chrono::seconds(14));  // the start-up with its waits
    if (child.Wait(0.0)) return state.SkipWithError("velm ended during its start-up");
    const double velmBefore = CpuSeconds(velm);
    const double serverBefore = display.Server() > 0 ? CpuSeconds(display.Server()) : 0.0;
    const Steady::time_point start = Steady::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double wall = SecondsSince(start);
    const double velmCpu = CpuSeconds(velm) - velmBefore;
    const double serverCpu =
        display.Server() > 0 ? CpuSeconds(display.Server()) - serverBefore : 0.0;
    state.counters["velm_peak_mb"] = StatusField(velm, "VmHWM") / 1024.0;
    state.counters["velm_threads"] = StatusField(velm, "Threads");
    child.Stop();
    state.SetIterationTime(wall);
    state.counters["velm_cpu_percent"] = 100.0 * velmCpu / wall;
    state.counters["xserver_cpu_percent"] = 100.0 * serverCpu / wall;
    state.SetLabel(std::string(shipped ? "shipped drive, " : "fixture drive, ") + SceneName(scene));
  }
}
BENCHMARK(BM_IdleDesktopCpu)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 3})
    ->ArgNames({"renderer", "scene"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// One desk script launched on a desktop in the window, on the real clock, run until it ends (or
// `limit` seconds): the wall time and the statements it ran. `trace` logs it when not null.
struct WindowScriptRun {
  double seconds = 0.0;
  uint64_t statements = 0;
};
WindowScriptRun RunScriptInWindow(SdlScreen& screen, const fs::path& root, const char* path,
                                  double limit, TraceLog* trace) {
  PcOptions options;
  options.virtualClock = false;
  Pc pc(options);
  MountRoot(pc, root);
  SdlHost host(screen, nullptr, nullptr, 0);
  pc.host = &host;
  Shell shell(pc);
  shell.trace = trace;
  pc.SetScreenMode(12);
  EnterMainLoop(shell);
  LaunchFile(shell, path);
  const uint64_t workBefore = pc.work;
  const Steady::time_point start = Steady::now();
  // The limit is looked at every few hundred passes: reading the clock at every one would
  // cost the loop as much as the window's own polls.
  uint64_t passes = 0;
  while (shell.CurrentSlot > 0 && (++passes % 256 != 0 || SecondsSince(start) < limit))
    MainLoopPass(shell);
  WindowScriptRun run{SecondsSince(start), pc.work - workBefore};
  if (trace != nullptr) trace->Finish(pc.clock.Elapsed());
  shell.trace = nullptr;
  pc.host = nullptr;
  return run;
}

// What the desk-script benchmarks share: the video system, a window at scale 1 and a standard
// fixture drive for the script.
struct WindowScriptDesk {
  Video video;
  std::optional<SdlScreen> screen;
  testing::FixtureDrive drive;

  // False, with the benchmark marked skipped, when there is no window to run in.
  bool Ready(benchmark::State& state) {
    if (!video.Ok()) {
      state.SkipWithError("no display");
      return false;
    }
    screen.emplace(1, false);
    if (!screen->Ok()) {
      state.SkipWithError(screen->Error().c_str());
      return false;
    }
    drive.WriteStandard();
    return true;
  }
};

// 100,000 statements of one script, a pass each, in the window with nothing holding it back.
void BM_Script100kStatementsInWindow(benchmark::State& state) {
  WindowScriptDesk desk;
  if (!desk.Ready(state)) return;
  testing::FixtureDrive& drive = desk.drive;
  SdlScreen& screen = *desk.screen;
  // Four statements a round: the label, "let", "if" and "goto".
  drive.WriteLines("desk/count.BAS", {"rem Velm_file counting", "dim n%", "top", "let n% inc 1",
                                      "if n% < 25000", "goto top", "end_if", "end"});
  for (auto _ : state) {
    const WindowScriptRun run =
        RunScriptInWindow(screen, drive.Root(), "C:\\desk\\count.BAS", 60.0, nullptr);
    state.SetIterationTime(run.seconds);
    state.counters["statements"] = static_cast<double>(run.statements);
    state.counters["passes_per_second"] = static_cast<double>(run.statements) / run.seconds;
  }
}
BENCHMARK(BM_Script100kStatementsInWindow)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A script that sleeps a minute in the window on the real clock, traced: the trace's size (the
// sleep is written once with its count of passes) and the passes a second the loop makes.
void BM_TraceOfASleepInWindow(benchmark::State& state) {
  WindowScriptDesk desk;
  if (!desk.Ready(state)) return;
  testing::FixtureDrive& drive = desk.drive;
  SdlScreen& screen = *desk.screen;
  drive.WriteLines("desk/sleeper.BAS", {"rem Velm_file sleeper", "sleep 60", "end"});
  for (auto _ : state) {
    std::ostringstream out;
    TraceLog log(out, TraceLog::kDefaultLimit);
    const WindowScriptRun run =
        RunScriptInWindow(screen, drive.Root(), "C:\\desk\\sleeper.BAS", 90.0, &log);
    state.SetIterationTime(run.seconds);
    state.counters["trace_bytes"] = static_cast<double>(out.str().size());
    state.counters["passes_per_second"] = static_cast<double>(run.statements) / run.seconds;
  }
}
BENCHMARK(BM_TraceOfASleepInWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The counting script that make web-bench also runs in the page (bench/counting.BAS), for a few
// seconds: statements a second of the window's whole main loop.
void BM_CountingScriptInWindow(benchmark::State& state) {
  WindowScriptDesk desk;
  if (!desk.Ready(state)) return;
  testing::FixtureDrive& drive = desk.drive;
  SdlScreen& screen = *desk.screen;
  std::ifstream in(std::string(VELM_SOURCE_DIR) + "/bench/counting.BAS", std::ios::binary);
  drive.Write("desk/counting.BAS", std::string(std::istreambuf_iterator<char>(in), {}));
  for (auto _ : state) {
    const WindowScriptRun run =
        RunScriptInWindow(screen, drive.Root(), "C:\\desk\\counting.BAS", 3.0, nullptr);
    state.SetIterationTime(run.seconds);
    state.counters["statements_per_second"] = static_cast<double>(run.statements) / run.seconds;
  }
}
BENCHMARK(BM_CountingScriptInWindow)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velm

#endif  // VELM_HAVE_SDL
