// Several scripts at once on a copy of the shipped drive: each window belongs to the script load
// that opened it, a close ends at most that script, no script draws or types into another's
// window, and a script loaded into a slot runs only its own lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "host/state_dump.h"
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

// Where the empty desktop is: no icon and no window there.
constexpr Point kBareDesk{600, 440};

// The slot whose first line holds `word`; 0 when no loaded script's does.
int SlotOf(const Shell& shell, const std::string& word) {
  for (int s = 1; s < kScriptSlots; ++s) {
    const ScriptSlot& slot = shell.scripts[static_cast<size_t>(s)];
    if (slot.lineCount != 0 && slot.lines[0].find(word) != std::string::npos) return s;
  }
  return 0;
}

// Slots 1 to 3 each open a window; the user raises the second by its body, and its script
// ends. Its own window closes, and the third script, whose window is then active, runs: slot 1,
// the slot below, would print its lines into the third script's window.
TEST(ScriptOwners, EndClosesItsOwnWindowAndTheActiveWindowsOwnerRunsNext) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("desk/AA.BAS", {"rem Velm_file one", "newwin 0 200 10 One", ":a", "print one",
                                   "sleep 0.5", "goto :a"});
  drive.WriteLines("desk/AB.BAS", {"rem Velm_file two", "newwin 0 200 10 Two", "sleep 3", "end"});
  drive.WriteLines("desk/AC.BAS",
                   {"rem Velm_file three", "newwin 0 200 10 Three", ":a", "sleep 1", "goto :a"});
  // One at (200, 10), Two at (250, 60), Three at (300, 110): (260, 100) is Two's body.
  ShellRun run(drive.Root(),
               ClickOn(kDesk, "left", {45, 15}) + ClickOn(kDesk + 1, "left", kBareDesk) +
                   ClickOn(kDesk + 2, "left", {45, 75}) + ClickOn(kDesk + 3, "left", kBareDesk) +
                   ClickOn(kDesk + 4, "left", {45, 135}) + ClickOn(kDesk + 6, "left", {260, 100}) +
                   At(kDesk + 9, "quit"));
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  const Shell& shell = run.shell();
  EXPECT_EQ(shell.WindowCount, 2);
  EXPECT_EQ(WindowTitled(shell, "Two"), nullptr) << "Two's own window closed";
  const WindowSlot* three = WindowTitled(shell, "Three");
  ASSERT_NE(three, nullptr) << "only Two's window closed";
  EXPECT_EQ(three->textY, 25) << "another script printed into Three's window";
  EXPECT_EQ(shell.CurrentSlot, SlotOf(shell, "three"));
  EXPECT_EQ(shell.ScriptCount, 2);
}

// Slots 1 to 3 each open a window; the second's is closed with a right press on its title bar,
// which frees slot 2. The third script then ends: the slot below it is free, and slot 1, whose
// window is then active, runs on, where nothing ran until a window was chosen.
TEST(ScriptOwners, EndAboveAFreeSlotLetsTheActiveWindowsOwnerRun) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("desk/AA.BAS", {"rem Velm_file one", "newwin 0 200 10 One", "dim n%", ":a",
                                   "let n% inc 1", "sleep 0.2", "goto :a"});
  drive.WriteLines("desk/AB.BAS",
                   {"rem Velm_file two", "newwin 0 200 10 Two", ":a", "sleep 1", "goto :a"});
  drive.WriteLines("desk/AC.BAS",
                   {"rem Velm_file three", "newwin 0 200 10 Three", "sleep 3", "end"});
  // One at (200, 10), Two at (250, 60), Three at (300, 110): (260, 70) is on Two's title bar.
  ShellRun run(drive.Root(),
               ClickOn(kDesk, "left", {45, 15}) + ClickOn(kDesk + 1, "left", kBareDesk) +
                   ClickOn(kDesk + 2, "left", {45, 75}) + ClickOn(kDesk + 3, "left", kBareDesk) +
                   ClickOn(kDesk + 4, "left", {45, 135}) + ClickOn(kDesk + 5, "right", {260, 70}) +
                   At(kDesk + 12, "quit"));
  int afterEnd = kNoVariable;
  int slotTwoFreed = -1;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    const double now = pc.clock.Elapsed();
    if (slotTwoFreed < 0 && now >= kDesk + 6) slotTwoFreed = shell.scripts[2].lineCount == 0;
    if (afterEnd == kNoVariable && now >= kDesk + 9) afterEnd = IntVariable(shell, "n%");
  });
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  const Shell& shell = run.shell();
  ASSERT_EQ(slotTwoFreed, 1) << "the right press did not free slot 2";
  EXPECT_EQ(WindowTitled(shell, "Three"), nullptr) << "the third script did not end";
  ASSERT_NE(WindowTitled(shell, "One"), nullptr);
  EXPECT_EQ(shell.ActiveWindow, 1);
  EXPECT_EQ(shell.CurrentSlot, 1) << "nothing runs although One's script is loaded";
  ASSERT_NE(afterEnd, kNoVariable);
  EXPECT_GE(IntVariable(shell, "n%") - afterEnd, 5) << "One's script stopped";
}

// A script without a window (the boot script here) ends while a window another script left
// behind is active: it closes no window.
TEST(ScriptOwners, EndOfAScriptWithoutAWindowClosesNone) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("system/boot.BAS", {"rem Velm_file", "sleep 3", "end"});
  drive.WriteLines("desk/AA.BAS", {"rem Velm_file two windows, then end", "newwin 0 200 10 One",
                                   "newwin 0 200 10 Two", "end"});
  ShellRun run(drive.Root(), ClickOn(kDesk, "left", {45, 15}) + At(kDesk + 5, "quit"));
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  EXPECT_EQ(run.shell().ScriptCount, 0) << "both scripts ended";
  EXPECT_EQ(run.shell().WindowCount, 1);
  EXPECT_NE(WindowTitled(run.shell(), "One"), nullptr);
}

// A script opens two windows and ends, leaving one behind; the clock then runs too (after it,
// in the slot the other freed, or before it). A right press on the window left behind closes
// it and ends no script: the clock runs on in its window.
class RightPressOnAWindowOfNobody : public ::testing::TestWithParam<bool> {};

TEST_P(RightPressOnAWindowOfNobody, ClosesItAndEndsNoScript) {
  const bool clockFirst = GetParam();
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("desk/AA.BAS", {"rem Velm_file two windows, then end", "newwin 0 200 10 One",
                                   "newwin 0 200 10 Two", "end"});
  const Point aa{45, 15};
  const Point clock{45, 135};
  // One stands at (200, 10), or at (250, 60) when the clock's window came first.
  const Point title = clockFirst ? Point{300, 70} : Point{300, 20};
  ShellRun run(drive.Root(), ClickOn(kDesk, "left", clockFirst ? clock : aa) +
                                 ClickOn(kDesk + 1, "left", kBareDesk) +
                                 ClickOn(kDesk + 2, "left", clockFirst ? aa : clock) +
                                 ClickOn(kDesk + 4, "right", title) + At(kDesk + 7, "quit"));
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  const Shell& shell = run.shell();
  const int clockSlot = SlotOf(shell, "clock");
  ASSERT_NE(clockSlot, 0) << "the clock's script was ended";
  EXPECT_EQ(shell.ScriptCount, 1);
  EXPECT_EQ(shell.WindowCount, 1);
  ASSERT_NE(WindowTitled(shell, "Clock"), nullptr);
  EXPECT_EQ(shell.CurrentSlot, clockSlot) << "the clock's window is on top and its script runs";
}

INSTANTIATE_TEST_SUITE_P(Orders, RightPressOnAWindowOfNobody, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& order) {
                           return order.param ? std::string("ClockFirst")
                                              : std::string("ClockAfter");
                         });

// The boot script has no window and sleeps in a loop; a desk script's window is closed with
// Escape. The slot below, the boot script's, runs on.
TEST(ScriptOwners, EscapeLetsAWindowlessScriptBelowRunOn) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("system/boot.BAS",
                   {"rem Velm_file", "dim n%", ":a", "sleep 0.5", "let n% inc 1", "goto :a"});
  ShellRun run(drive.Root(), ClickOn(kDesk, "left", {45, 195}) +
                                 At(kDesk + 1, "key Escape") +  // hello
                                 At(kDesk + 5, "quit"));
  int atEscape = kNoVariable;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    if (atEscape == kNoVariable && pc.clock.Elapsed() >= kDesk + 1.5) {
      atEscape = IntVariable(shell, "n%");
    }
  });
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  ASSERT_NE(atEscape, kNoVariable);
  EXPECT_GE(IntVariable(run.shell(), "n%") - atEscape, 5) << "the boot script stopped";
  EXPECT_EQ(run.shell().CurrentSlot, 1);
}

// The form waits in "input" below another script's window; Escape closes that window, and the
// form, whose script then runs, does not get the Escape as a typed character.
TEST(ScriptOwners, TheEscapeThatClosesAWindowReachesNoScript) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  // The first icon, above the form's window.
  drive.WriteLines("desk/AA.BAS",
                   {"rem Velm_file", "newwin 0 300 200 Above", ":a", "sleep 1", "goto :a"});
  ShellRun run(drive.Root(), ClickOn(kDesk, "left", {45, 195}) +  // form
                                 ClickOn(kDesk + 1, "left", kBareDesk) +
                                 ClickOn(kDesk + 2, "left", {45, 15}) +  // AA
                                 At(kDesk + 3, "key Escape") + At(kDesk + 4, "text Bo") +
                                 At(kDesk + 6, "key Enter") + At(kDesk + 8, "quit"));
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  EXPECT_EQ(StrVariable(run.shell(), "name$"), "Bo");
}

// With no window active, a press on the form's body over the hello icon hidden under it is the
// form's: the left button chooses the form and launches nothing, the right one opens no viewer.
class PressOverAHiddenIcon : public ::testing::TestWithParam<const char*> {};

TEST_P(PressOverAHiddenIcon, GoesToTheWindowOverIt) {
  const std::string button = GetParam();
  FixtureDrive drive;
  drive.CopyShippedRoot();
  const Point hello = DeskIconPoint(drive.Root(), "hello.BAS");
  ShellRun run(drive.Root(), ClickOn(kDesk, "left", {45, 135}) +  // form, at (40, 60)
                                 ClickOn(kDesk + 1, "left", kBareDesk) +
                                 ClickOn(kDesk + 2, button.c_str(), hello) +
                                 At(kDesk + 4, "key Escape") + At(kDesk + 5, "quit"));
  int corner = -1;
  bool screenCleared = false;
  bool helloLoaded = false;
  int activeAfterPress = -1;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    const double now = pc.clock.Elapsed();
    const int pixel = pc.vga.Mode() == 12 ? pc.vga.ReadPixel(630, 470) : -1;
    if (now >= kDesk + 1.5 && corner < 0) corner = pixel;
    if (corner >= 0 && now < kDesk + 4 && pixel != corner) screenCleared = true;
    if (SlotOf(shell, "hello") != 0) helloLoaded = true;
    if (now >= kDesk + 3 && activeAfterPress < 0) activeAfterPress = shell.ActiveWindow;
  });
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  ASSERT_NE(hello.x, -1);
  EXPECT_FALSE(helloLoaded) << "the hidden icon was launched";
  EXPECT_FALSE(screenCleared) << "the viewer opened on the hidden icon";
  EXPECT_EQ(activeAfterPress, button == "left" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PressOverAHiddenIcon, ::testing::Values("left", "right"),
                         [](const ::testing::TestParamInfo<const char*>& b) {
                           return std::string(b.param);
                         });

// A press on the top window's right frame column, where a lower window's title bar lies
// beneath, does not pick the lower window up: the frame covers it.
TEST(ScriptOwners, AWindowsFrameCoversTheTitleBarUnderIt) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("desk/AA.BAS",
                   {"rem Velm_file", "newwin 0 250 10 Low", ":a", "sleep 1", "goto :a"});
  // Cascaded to (10, 10): its right frame column x 330 crosses Low's title bar.
  drive.WriteLines("desk/AB.BAS",
                   {"rem Velm_file", "newwin 0 -40 -40 Top", ":a", "sleep 1", "goto :a"});
  ShellRun run(drive.Root(),
               ClickOn(kDesk, "left", {45, 15}) + ClickOn(kDesk + 1, "left", kBareDesk) +
                   ClickOn(kDesk + 2, "left", {45, 75}) + ClickOn(kDesk + 4, "left", {330, 20}) +
                   At(kDesk + 5, "move 400 300") + ClickOn(kDesk + 6, "left", {400, 300}) +
                   At(kDesk + 8, "quit"));
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  const WindowSlot* low = WindowTitled(run.shell(), "Low");
  ASSERT_NE(low, nullptr);
  ASSERT_NE(WindowTitled(run.shell(), "Top"), nullptr);
  EXPECT_EQ(WindowTitled(run.shell(), "Top")->x, 10);
  EXPECT_EQ(low->x, 250) << "the lower window was dragged";
  EXPECT_EQ(low->y, 10);
}

// The desktop of the drive with a boot script that opens no window, the pointer at rest: what
// a run must give back once its windows are closed.
std::vector<uint8_t> WindowlessDesktop(FixtureDrive& drive) {
  drive.WriteLines("system/boot.BAS", {"rem Velm_file", ":a", "goto :a"});
  ShellRun reference(drive.Root(), At(kDesk, kRest) + At(kDesk + 3, "quit"));
  Snapshot bare;
  ScreenAt(reference, kDesk + 2, bare);
  EXPECT_EQ(reference.Run(), 0) << reference.HostErrors();
  return bare.screen;
}

// How many pixels two screens differ in; a screen of another size differs everywhere.
size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
  return differ;
}

// "shell" while a window is shown full-screen: the command runs with the desktop saved, so when
// the window later closes the desktop under it is as it was, where it stayed black.
TEST(ScriptOwners, ShellInTheFullScreenViewKeepsTheDesktop) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  const std::vector<uint8_t> bare = WindowlessDesktop(drive);
  ASSERT_FALSE(bare.empty());
  drive.WriteLines("system/boot.BAS", {"rem Velm_file", "newwin 2 100 100 T", "screen 13",
                                       "shell \"echo hi\"", "screen 13", ":a", "goto :a"});
  ShellRun run(drive.Root(),
               At(kDesk - 1, "key Escape") + At(kDesk, kRest) + At(kDesk + 3, "quit"));
  Snapshot after;
  ScreenAt(run, kDesk + 2, after);
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  EXPECT_EQ(after.windows, 0);
  EXPECT_EQ(Differing(after.screen, bare), 0u) << "pixels of the desktop changed";
}

// Text that would run past a window: a positioned "print" near the right edge, an "input" echo
// past the last column, and a "print" after an "input" ended on the last text row. None of it
// reaches the desktop, which is as it was once both windows are closed.
TEST(ScriptOwners, TextStaysInsideItsWindow) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  const std::vector<uint8_t> bare = WindowlessDesktop(drive);
  ASSERT_FALSE(bare.empty());
  drive.WriteLines(
      "system/boot.BAS",
      {"rem Velm_file", "newwin 2 100 100 T", "print 300 50 \"wide text\" 15", "newwin 0 100 100 U",
       "dim n%", "dim a$", ":r", "print", "let n% inc 1", "if n% < 18", "goto :r", "end_if",
       "input \"x\" a$", "print \"after\"", "input \"y\" a$", ":a", "goto :a"});
  ShellRun run(drive.Root(), At(kDesk - 2, "text ab") + At(kDesk - 1, "key Enter") +
                                 At(kDesk, "text " + std::string(42, 'w')) +
                                 At(kDesk + 20, "key Escape") + At(kDesk + 21, "key Escape") +
                                 At(kDesk + 22, kRest) + At(kDesk + 25, "quit"));
  Snapshot after;
  ScreenAt(run, kDesk + 24, after);
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  EXPECT_EQ(StrVariable(run.shell(), "a$"), "<none>");
  EXPECT_EQ(after.windows, 0);
  EXPECT_EQ(Differing(after.screen, bare), 0u) << "text was left on the desktop";
}

// The value of `field` in the first object of the state dump that holds `marker`.
int DumpedField(const std::string& state, const std::string& marker, const std::string& field) {
  std::smatch found;
  const std::regex pattern(marker + "[^}]*\"" + field + "\":(-?[0-9]+)");
  return std::regex_search(state, found, pattern) ? std::stoi(found[1].str()) : -1;
}

// A script opens two windows and ends; one stays behind. The next script lands in the same slot
// and opens its own. Both windows name slot 1: the state dump tells them apart by the load of the
// slot that opened each, next to the slot's own load.
TEST(ScriptOwners, TheStateDumpShowsWhichLoadOwnsAWindow) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("desk/AA.BAS", {"rem Velm_file two windows, then end", "newwin 0 200 10 One",
                                   "newwin 0 200 10 Two", "end"});
  drive.WriteLines("desk/AB.BAS",
                   {"rem Velm_file its own", "newwin 0 0 250 Three", ":a", "sleep 1", "goto :a"});
  ShellRun run(drive.Root(), ClickOn(kDesk, "left", {45, 15}) +
                                 ClickOn(kDesk + 1, "left", kBareDesk) +
                                 ClickOn(kDesk + 2, "left", {45, 75}) + At(kDesk + 4, "quit"));
  ASSERT_EQ(run.Run(), 0) << run.HostErrors();
  const Shell& shell = run.shell();
  ASSERT_EQ(SlotOf(shell, "its own"), 1);
  const std::string state = StateJson(shell, run.pc());
  const int load = DumpedField(state, "\"rem Velm_file its own\"", "load");
  EXPECT_EQ(load, static_cast<int>(shell.scripts[1].load)) << state;
  EXPECT_EQ(DumpedField(state, "\"title\":\"Three\"", "scriptLoad"), load) << state;
  EXPECT_EQ(DumpedField(state, "\"title\":\"One\"", "scriptLoad"), load - 1) << state;
  for (const char* title : {"\"title\":\"One\"", "\"title\":\"Three\""}) {
    EXPECT_EQ(DumpedField(state, title, "scriptSlot"), 1) << title;
  }
}

// An empty boot script stops start-up with the report of a file read past its end, where
// nothing is lost yet; an empty file on the desk is still passed over (the windows stay).
TEST(ScriptOwners, AnEmptyBootScriptStopsStartUp) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.Write("system/boot.BAS", "");
  ShellRun run(drive.Root(), At(kDesk + 5, "quit"));
  EXPECT_EQ(run.Run(), 1);
  EXPECT_NE(run.Terminal().find("Input past end of file"), std::string::npos) << run.Terminal();
  EXPECT_NE(run.HostErrors().find("boot.BAS"), std::string::npos) << run.HostErrors();
}

}  // namespace
}  // namespace velm::testing
