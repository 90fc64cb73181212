// Drawing and text statements through StepScript: "print" in a text window with its scroll (a
// window and the desktop), "circle" with fill, "line".

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/pc.h"
#include "script/statement_reader.h"
#include "shell/shell.h"
#include "step_script_loops.h"

namespace velm {
namespace {

struct Bench {
  Bench() {
    pc.SetScreenMode(12);
    shell.windows[0].width = 639;
    shell.windows[0].height = 479;
  }
  void Window(int16_t kind) {
    WindowSlot& w = shell.windows[1];
    w.x = 100;
    w.y = 100;
    w.width = 320;
    w.height = 200;
    w.kind = kind;
    w.textX = 2;
    w.textY = 25;
    w.scriptSlot = 1;
    shell.WindowCount = 1;
    shell.ActiveWindow = 1;
  }
  void Load(const std::vector<std::string>& lines) { LoadStepScriptSlot(shell, lines); }
  // Steps until one measured statement ran: the label line and the "goto" run too but are not
  // counted.
  void StepMeasured() {
    const ScriptSlot& slot = shell.scripts[1];
    for (;;) {
      const std::string& line = slot.lines[static_cast<size_t>(slot.programCounter)];
      const bool measured = line != "top" && line.rfind("goto", 0) != 0;
      StepScript(shell);
      if (measured) return;
    }
  }
  void Loop(benchmark::State& state) {
    for (auto _ : state) StepMeasured();
    state.SetItemsProcessed(state.iterations());
  }
  Pc pc;
  Shell shell{pc};
};

// A 30-character line in a 320 x 200 text window; once the window is full every print scrolls.
void BM_PrintScrollWindow(benchmark::State& state) {
  Bench b;
  b.Window(0);
  b.shell.windows[1].textY = 187;  // the last row: every print scrolls
  b.Load({"rem Velm_file", "top", "print \"the quick brown fox jumps over\"", "goto top"});
  b.Loop(state);
  if (b.shell.windows[1].textY != 187) state.SkipWithError("not scrolling");
}
BENCHMARK(BM_PrintScrollWindow);

// The same on the desktop (entry 0): a text area of 633 x 442 pixels, moved in strips.
void BM_PrintScrollDesktop(benchmark::State& state) {
  Bench b;
  b.shell.windows[0].textY = 466;
  b.Load({"rem Velm_file", "top", "print \"the quick brown fox jumps over\"", "goto top"});
  b.Loop(state);
  if (b.shell.windows[0].textY != 466) state.SkipWithError("not scrolling");
}
BENCHMARK(BM_PrintScrollDesktop);

// A print that stays on its row: the character steps without a scroll.
void BM_PrintNoScroll(benchmark::State& state) {
  Bench b;
  b.Window(0);
  b.Load({"rem Velm_file", "top", "print \"the quick brown fox jumps over\"", "goto top"});
  for (auto _ : state) {
    b.shell.windows[1].textY = 25;
    b.StepMeasured();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrintNoScroll);

// A filled disc of radius 90 in a graphics window, colours alternating so every fill works.
void BM_CircleFilled(benchmark::State& state) {
  Bench b;
  b.Window(2);
  b.Load({"rem Velm_file", "top", "circle 160 100 90 12 1", "circle 160 100 90 3 1", "goto top"});
  b.Loop(state);
}
BENCHMARK(BM_CircleFilled);

// A diagonal across a graphics window.
void BM_Line(benchmark::State& state) {
  Bench b;
  b.Window(2);
  b.Load({"rem Velm_file", "top", "line 0 0 320 200 9", "goto top"});
  b.Loop(state);
}
BENCHMARK(BM_Line);

}  // namespace
}  // namespace velm
