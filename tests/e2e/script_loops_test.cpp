// The loops the speed of the shell is measured on, run through the whole headless main loop:
// what they leave in video memory and in the shell's tables is pinned, and for drawing so is
// the screen around the window and the pointer after every statement, with the pointer over the
// drawing, at its edge, away from it, hidden and moving. A faster path must leave every byte
// as it was.

#include "support/script_loops.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/state_dump.h"

namespace velm::testing {
namespace {

std::string Hex(uint64_t value) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

uint64_t ScreenPrint(const Vga& vga) {
  return Fingerprint(vga.Pixels().data(), vga.Pixels().size());
}

uint64_t StatePrint(LoopRun& run) {
  const std::string state = StateJson(run.shell(), run.pc());
  return Fingerprint(state.data(), state.size());
}

struct WholeLoopCase {
  ScriptLoop loop;
  int rounds;
  uint64_t passes;
  const char* screen;
  const char* state;
};

class WholeLoop : public ::testing::TestWithParam<WholeLoopCase> {};

TEST_P(WholeLoop, LeavesTheScreenAndTablesAsPinned) {
  const WholeLoopCase& c = GetParam();
  LoopRun run(ScriptLoopLines(c.loop, c.rounds));
  // The pointer lies on the drawing's window.
  run.pc().mouse.MoveTo(300, 200);
  EXPECT_EQ(run.RunToSystem(), c.passes);
  EXPECT_EQ(Hex(ScreenPrint(run.pc().vga)), c.screen);
  EXPECT_EQ(Hex(StatePrint(run)), c.state);
}

// The same passes as the headless front end runs them, in one call: the passes in which only the
// script computes skip their reads, and must leave every byte as above.
TEST_P(WholeLoop, LeavesTheSameWhenRunAsTheFrontEndRunsThePasses) {
  const WholeLoopCase& c = GetParam();
  LoopRun run(ScriptLoopLines(c.loop, c.rounds));
  run.pc().mouse.MoveTo(300, 200);
  run.RunPasses(c.passes);
  EXPECT_TRUE(run.AtSystem());
  EXPECT_EQ(Hex(ScreenPrint(run.pc().vga)), c.screen);
  EXPECT_EQ(Hex(StatePrint(run)), c.state);
}

INSTANTIATE_TEST_SUITE_P(Loops, WholeLoop,
                         ::testing::Values(WholeLoopCase{ScriptLoop::Count, 2, 240010,
                                                         "99e3d46322c2495b", "9109fbf892e8d6fb"},
                                           WholeLoopCase{ScriptLoop::String, 2, 440015,
                                                         "99e3d46322c2495b", "4e0ac91ce4187a19"},
                                           WholeLoopCase{ScriptLoop::Draw, 1, 320811,
                                                         "b518e16093f1ed48", "4fd96093086db2db"}),
                         [](const ::testing::TestParamInfo<WholeLoopCase>& p) {
                           return std::string(ScriptLoopName(p.param.loop));
                         });

// A 24 x 16 corner of the window at (100, 100), drawn twice.
enum class PointerPlace { Over, Edge, Away, Hidden, Moving };

struct CornerCase {
  const char* name;
  PointerPlace place;
  const char* everyPass;  // the screen around the drawing after each statement, chained
  const char* screen;
};

class DrawCorner : public ::testing::TestWithParam<CornerCase> {};

TEST_P(DrawCorner, ScreenAfterEveryStatementIsAsPinned) {
  const CornerCase& c = GetParam();
  LoopRun run(DrawCornerLines(24, 16, 2));
  Pc& pc = run.pc();
  switch (c.place) {
    case PointerPlace::Over:
      pc.mouse.MoveTo(110, 106);
      break;
    case PointerPlace::Edge:
      pc.mouse.MoveTo(115, 90);  // its tip above the corner, its body over the corner's top
      break;
    case PointerPlace::Away:
      pc.mouse.MoveTo(400, 300);
      break;
    case PointerPlace::Hidden:
      pc.mouse.MoveTo(110, 106);
      pc.mouse.Hide();
      break;
    case PointerPlace::Moving:
      pc.mouse.MoveTo(90, 90);
      break;
  }
  uint64_t chained = 0;
  uint64_t pass = 0;
  run.RunToSystem([&] {
    ++pass;
    if (c.place == PointerPlace::Moving && pass % 5 == 0) {
      const int step = static_cast<int>(pass / 5 % 40);
      pc.mouse.MoveTo(90 + step, 90 + step / 2);
    }
    // Rows 80 to 139, columns 80 to 159: the corner, the window's edge and every place the
    // pointer takes here.
    for (int y = 80; y < 140; ++y) {
      const uint8_t* row = pc.vga.Pixels().data() + static_cast<size_t>(y) * 640 + 80;
      chained = Fingerprint(row, 80, chained ^ pass);
    }
  });
  EXPECT_EQ(Hex(chained), c.everyPass);
  EXPECT_EQ(Hex(ScreenPrint(pc.vga)), c.screen);
}

INSTANTIATE_TEST_SUITE_P(
    Pointer, DrawCorner,
    ::testing::Values(
        CornerCase{"Over", PointerPlace::Over, "1498036dbeefdedb", "9b45be62b79a965d"},
        CornerCase{"Edge", PointerPlace::Edge, "cbe578df8a319ab4", "f31656d752378f93"},
        CornerCase{"Away", PointerPlace::Away, "cb6621c8ed832540", "96522a13f8869dfb"},
        CornerCase{"Hidden", PointerPlace::Hidden, "cb6621c8ed832540", "9ab29c8a2989d925"},
        CornerCase{"Moving", PointerPlace::Moving, "aa2c6eae2b65686a", "df08e29257f6f3bb"}),
    [](const ::testing::TestParamInfo<CornerCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace velm::testing
