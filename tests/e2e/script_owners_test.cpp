// Several scripts at once on a copy of the shipped drive: each window belongs to the script load
// that opened it, a close ends at most that script, no script draws or types into another's
// window, and a script loaded into a slot runs only its own lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/fixture_drive.h"
#include "support/scenario_state.h"

namespace velm::testing {
namespace {

// The desktop of the shipped drive is drawn and the boot script has ended by then.
constexpr double kDesk = 13.0;
// Where the pointer rests when screens are compared (it is drawn into video memory).
constexpr const char* kRest = "move 500 400";

std::string At(double t, const std::string& command) {
  return std::to_string(t) + " " + command + "\n";
}

std::string ClickOn(double t, const char* button, Point p) {
  return At(t,
            std::string("click ") + button + " " + std::to_string(p.x) + " " + std::to_string(p.y));
}

// The screen of a run at `when` (virtual seconds), with the shell's state of that moment.
struct Snapshot {
  std::vector<uint8_t> screen;
  int windows = -1;
  int scripts = -1;
};

void ScreenAt(ShellRun& run, double when, Snapshot& shot) {
  run.SetProbe([&shot, when](Pc& pc, Shell& shell) {
    if (shot.screen.empty() && pc.clock.Elapsed() >= when) {
      shot.screen = pc.vga.Pixels();
      shot.windows = shell.WindowCount;
      shot.scripts = shell.ScriptCount;
    }
  });
}

// The README's first script, launched first from the desk, loads into the slot the boot script
// freed. It halts after its own six lines, where it ran on into the boot script's lines 6 to 13
// ("variable not dimmed" thousands of times, the screen scrolled black); Escape then gives back
// the desktop as it was.
TEST(ScriptOwners, TheReadmeFirstScriptRunsOnlyItsOwnLines) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("desk/first.BAS",
                   {"rem Velm_file my first script", "newwin 0 100 100 First", "dim name$",
                    "input \"Your name\" name$", "print \"Hello \";", "print name$"});
  const Point icon = DeskIconPoint(drive.Root(), "first.BAS");
  ASSERT_GE(icon.x, 0);

  Snapshot bare;
  {
    ShellRun reference(drive.Root(), At(kDesk + 5.5, kRest) + At(kDesk + 7, "quit"));
    ScreenAt(reference, kDesk + 6, bare);
    ASSERT_EQ(reference.Run(), 0) << reference.HostErrors();
  }

  ShellRun run(drive.Root(), ClickOn(kDesk, "left", icon) + At(kDesk + 1, "text Ann") +
                                 At(kDesk + 3, "key Enter") + At(kDesk + 5, "key Escape") +
                                 At(kDesk + 5.5, kRest) + At(kDesk + 7, "quit"));
  int furthest = -1;
  bool loaded = false;
  std::vector<uint8_t> afterEscape;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    const ScriptSlot& slot = shell.scripts[1];
    if (slot.lineCount != 0 && slot.lines[0].find("first") != std::string::npos) {
      loaded = true;
      furthest = std::max<int>(furthest, slot.programCounter);
    }
    if (afterEscape.empty() && pc.clock.Elapsed() >= kDesk + 6) afterEscape = pc.vga.Pixels();
  });
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  ASSERT_TRUE(loaded) << "first.BAS went to slot 1";
  EXPECT_EQ(StrVariable(run.shell(), "name$"), "<none>") << "Escape freed the slot";
  EXPECT_EQ(furthest, 6) << "the script halts at the line after its last";
  ASSERT_FALSE(bare.screen.empty());
  EXPECT_TRUE(afterEscape == bare.screen) << "the desktop is not as it was";
}

}  // namespace
}  // namespace velm::testing
