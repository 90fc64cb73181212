// LaunchFile: which files it opens, how scripts are read into slots, DOS programs.

#include "script/launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/program_end.h"
#include "script/script_fixture.h"
#include "support/case_name.h"

namespace velm::testing {
namespace {

// Only tones with a frequency above zero are counted, so a call with frequency 0 leaves `tones` as
// it was.
class CountingSink : public SoundSink {
 public:
  void Tone(double start, double frequency, double seconds) override {
    (void)start, (void)seconds;
    if (frequency > 0) ++tones;
  }
  int tones = 0;
};

class Launcher : public ScriptFixture {
 protected:
  // Reads the slot table itself, from slot 1 up and without slot 0, so a test can hold the result
  // against the separately kept ScriptCount. A slot counts as loaded when its lineCount is not
  // zero.
  int LoadedSlots() {
    int loaded = 0;
    for (int s = 1; s < kScriptSlots; ++s) loaded += Slot(s).lineCount != 0 ? 1 : 0;
    return loaded;
  }
};

struct ExtensionCase {
  std::string file;
  bool loads;
};

class Extensions : public Launcher, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(Extensions, OnlyTheListedLetterCasesLoad) {
  // The marker line is valid in every case, so the file name alone decides whether the script
  // loads.
  const std::string path = WriteScript(GetParam().file, {"rem Velm_file", "dim x%"});
  LaunchFile(shell_, path);
  EXPECT_EQ(LoadedSlots(), GetParam().loads ? 1 : 0) << GetParam().file;
  EXPECT_EQ(shell_.ScriptCount, GetParam().loads ? 1 : 0);
  EXPECT_EQ(shell_.CurrentSlot, GetParam().loads ? 1 : 0);
}

// "FBAS" loads without a dot, so the last three letters decide. They must be all upper or all
// lower case: "BAS" and "bas" pass, "BaS" and "bAS" do not.
INSTANTIATE_TEST_SUITE_P(
    Launch, Extensions,
    ::testing::Values(ExtensionCase{"A.BAS", true}, ExtensionCase{"B.bas", true},
                      ExtensionCase{"C.BaS", false}, ExtensionCase{"D.TXT", false},
                      ExtensionCase{"E.bAS", false}, ExtensionCase{"FBAS", true},
                      ExtensionCase{"G.BA", false}),
    [](const auto& testCase) { return ::velm::testing::CaseName(testCase.param.file); });

TEST_F(Launcher, OtherExtensionsAreNotEvenOpened) {
  // A missing .Exe or .TXT file would fail if it were opened or run.
  LaunchFile(shell_, "C:\\MISSING.Exe");
  LaunchFile(shell_, "C:\\MISSING.TXT");
  LaunchFile(shell_, "C:\\MISSING.BaS");
  // An empty name and one of two characters are shorter than the three letters compared, and must
  // be passed over without an error.
  LaunchFile(shell_, "");
  LaunchFile(shell_, "ab");
  EXPECT_EQ(shell_.ScriptCount, 0);
  EXPECT_EQ(shell_.CurrentSlot, 0);
}

struct MarkerCase {
  std::string firstLine;
  bool loads;
};

class Markers : public Launcher, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(Markers, SecondTokenMustBeTheMarker) {
  LaunchFile(shell_, WriteScript("M.BAS", {GetParam().firstLine, "dim x%"}));
  EXPECT_EQ(LoadedSlots(), GetParam().loads ? 1 : 0) << GetParam().firstLine;
  EXPECT_EQ(shell_.ScriptCount, GetParam().loads ? 1 : 0);
}

// The whole token is compared, case included. A comma separates like a blank, so "rem,Velm_file"
// loads, but in "'Velm_file" the quote belongs to the token. A marker standing alone on the line
// also counts, while "Velm_file rem" fails because its second token is "rem".
INSTANTIATE_TEST_SUITE_P(
    Launch, Markers,
    ::testing::Values(MarkerCase{"rem Velm_file", true}, MarkerCase{"' Velm_file", true},
                      MarkerCase{"Velm_file", true}, MarkerCase{"  Velm_file  ", true},
                      MarkerCase{"rem,Velm_file", true}, MarkerCase{"rem Velm_file and more", true},
                      MarkerCase{"'Velm_file", false}, MarkerCase{"rem velm_file", false},
                      MarkerCase{"rem Velm_file2", false}, MarkerCase{"Velm_file rem", false},
                      MarkerCase{"", false}),
    [](const auto& testCase) { return ::velm::testing::CaseName(testCase.param.firstLine); });

TEST_F(Launcher, LoadedScriptIsCurrentAndStartsAtLineZero) {
  // A leftover counter, so that the 0 expected below can only come from the load resetting it.
  Slot(1).programCounter = 7;
  LaunchFile(shell_, WriteScript("A.BAS", {"rem Velm_file", "dim x%", "let x% = 4"}));
  EXPECT_EQ(shell_.CurrentSlot, 1);
  EXPECT_EQ(Slot(1).lineCount, 3);
  EXPECT_EQ(Slot(1).programCounter, 0);
  EXPECT_EQ(Slot(1).lines[0], "rem Velm_file");
  EXPECT_EQ(Slot(1).lines[2], "let x% = 4");
  EXPECT_FALSE(pc_.dos.IsOpen(1));
  Steps(3);
  EXPECT_EQ(IntVar(1, "x%"), 4);
}

TEST_F(Launcher, AHugeScriptLineIsHeldToTheLineLimitAndTheLinesAfterItKeepTheirPlace) {
  const std::string huge = "rem " + std::string(2'000'000, 'x');
  LaunchFile(shell_, WriteScript("HUGE.BAS", {"rem Velm_file", huge, "dim x%", "let x% = 4"}));
  // The file has four lines and the count stays four: what is cut from the huge line is dropped,
  // not carried over into lines of its own.
  EXPECT_EQ(Slot(1).lineCount, 4);
  EXPECT_EQ(Slot(1).lines[1], huge.substr(0, Dos::kMaxLineLength));
  EXPECT_EQ(Slot(1).lines[2], "dim x%");
  Steps(4);
  EXPECT_EQ(IntVar(1, "x%"), 4);
}

TEST_F(Launcher, ClosesEveryOpenFile) {
  WriteScript("OTHER.TXT", {"x"});
  pc_.dos.OpenInput(3, "C:\\OTHER.TXT");
  // The file named here does not exist and has an extension that is not loaded, so the closing
  // must happen even when nothing is launched.
  LaunchFile(shell_, "C:\\NOTHING.TXT");
  EXPECT_FALSE(pc_.dos.IsOpen(3));
}

TEST_F(Launcher, SeventyFiveLinesKeepTheLastAtIndexSixty) {
  LaunchFile(shell_, WriteScript("L.BAS", NumberedScript(75)));
  const ScriptSlot& slot = Slot(1);
  EXPECT_EQ(slot.lineCount, 60);
  EXPECT_EQ(slot.lines[0], "rem Velm_file");
  for (int i = 1; i < 60; ++i) {
    EXPECT_EQ(slot.lines[static_cast<size_t>(i)], "rem line " + std::to_string(i + 1));
  }
  EXPECT_EQ(slot.lines[60], "rem line 75");
}

TEST_F(Launcher, SixtyLinesLeaveIndexSixtyEmpty) {
  // Stale text is planted past the counted lines, to show that a load clears index 60 when the
  // file has no line for it.
  Slot(1).lines.Set(60, "old line");
  LaunchFile(shell_, WriteScript("L.BAS", NumberedScript(60)));
  EXPECT_EQ(Slot(1).lineCount, 60);
  EXPECT_EQ(Slot(1).lines[59], "rem line 60");
  EXPECT_EQ(Slot(1).lines[60], "");
}

TEST_F(Launcher, SixtyOneLinesFillIndexSixty) {
  LaunchFile(shell_, WriteScript("L.BAS", NumberedScript(61)));
  EXPECT_EQ(Slot(1).lineCount, 60);
  EXPECT_EQ(Slot(1).lines[60], "rem line 61");
}

// A shorter script in a slot a longer one had holds only its own lines and halts after its
// last one, where it would run on into the old script's.
TEST_F(Launcher, AShortScriptAfterALongerOneHasOnlyItsOwnLines) {
  LaunchFile(shell_, WriteScript("LONG.BAS", NumberedScript(20)));
  // A lineCount of zero is what marks a slot free. The twenty old lines are still in the table at
  // this point, so the next load has to clear them.
  Slot(1).lineCount = 0;  // freed
  shell_.ScriptCount = 0;
  LaunchFile(shell_, WriteScript("SHORT.BAS", {"rem Velm_file", "rem a", "rem b", "rem c"}));
  const ScriptSlot& slot = Slot(1);
  EXPECT_EQ(slot.lineCount, 4);
  EXPECT_EQ(slot.lines[3], "rem c");
  // The long script filled indexes 0 to 19, so 4 to 19 would still show its text if the load wrote
  // only its own four lines.
  for (size_t i = 4; i < slot.lines.size(); ++i) EXPECT_EQ(slot.lines[i], "") << i;
  // More steps than the script has lines: had it run on into old text, the counter would be past
  // 4.
  Steps(10);
  EXPECT_EQ(slot.programCounter, 4) << "halts after its last line";
}

TEST_F(Launcher, VariablesSurviveALoadButTheWaitsOfTheOldScriptDoNot) {
  ScriptSlot& slot = Slot(1);
  slot.intNames.Set(1, "old%");
  slot.intValues[1] = 77;
  slot.intCount = 1;
  slot.strCount = 4;
  slot.sleepStart = 12.0f;  // the old script was closed during a "sleep" and an "input"
  slot.inputActive = 1;
  // The new script reads old% without a dim of its own, so n% becomes 77 only if the planted name
  // and value outlive the load.
  LaunchFile(shell_, WriteScript("A.BAS", {"rem Velm_file", "dim n%", "let n% = old%"}));
  // The counts are checked before any line runs, because the script's own dim adds a variable.
  EXPECT_EQ(slot.intCount, 1);
  EXPECT_EQ(slot.strCount, 4);
  EXPECT_EQ(slot.sleepStart, 0.0f);
  EXPECT_EQ(slot.inputActive, 0);
  Steps(3);
  EXPECT_EQ(IntVar(1, "n%"), 77);
}

TEST_F(Launcher, TakesTheLowestFreeSlot) {
  const std::string path = WriteScript("A.BAS", {"rem Velm_file", "rem"});
  LaunchFile(shell_, path);
  LaunchFile(shell_, path);
  EXPECT_EQ(shell_.CurrentSlot, 2);
  Slot(1).lineCount = 0;  // slot 1 freed, as "end" or a close leaves it
  shell_.ScriptCount = 1;
  // Slots 1 and 2 were filled by the first two loads. With slot 1 free again the script goes there
  // and not into slot 3, and the count rises from 1 back to 2.
  LaunchFile(shell_, path);
  EXPECT_EQ(shell_.CurrentSlot, 1);
  EXPECT_EQ(shell_.ScriptCount, 2);
}

// A count lower than the slots in use is set right when no free slot is found.
TEST_F(Launcher, CountWithoutAFreeSlotIsTheNumberOfLoadedScripts) {
  const std::string path = WriteScript("A.BAS", {"rem Velm_file", "rem"});
  Fill(1, {"rem one"});
  Fill(2, {"rem two"});
  shell_.ScriptCount = 0;  // lower than the slots in use: slot 1 is searched, and is taken
  LaunchFile(shell_, path);
  EXPECT_EQ(shell_.ScriptCount, 2) << "the two loaded scripts, not the count raised by one";
  // The current slot follows the corrected count. The new file's text is stored nowhere: slot 2
  // keeps its line, and slot 3 stays empty although it was free.
  EXPECT_EQ(shell_.CurrentSlot, 2);
  EXPECT_EQ(Slot(2).lines[0], "rem two");
  EXPECT_EQ(Slot(3).lineCount, 0);
}

TEST_F(Launcher, SixthScriptBeepsOnce) {
  CountingSink sink;
  pc_.speaker.SetSink(&sink);
  const std::string path = WriteScript("A.BAS", {"rem Velm_file", "rem"});
  for (int i = 1; i <= 5; ++i) {
    LaunchFile(shell_, path);
    EXPECT_EQ(shell_.CurrentSlot, i);
  }
  EXPECT_EQ(LoadedSlots(), 5);
  EXPECT_EQ(sink.tones, 0);
  const double busyBefore = pc_.speaker.BusyUntil();
  LaunchFile(shell_, path);
  EXPECT_EQ(sink.tones, 1);
  EXPECT_GT(pc_.speaker.BusyUntil(), busyBefore);
  EXPECT_EQ(shell_.ScriptCount, 5);
  EXPECT_EQ(shell_.CurrentSlot, 5);
  // The sink is a local of this test while pc_ belongs to the fixture and outlives it, so the
  // pointer has to be taken back before the test returns.
  pc_.speaker.SetSink(nullptr);
}

TEST_F(Launcher, FileWithoutMarkerDoesNotBeepEvenWhenFull) {
  CountingSink sink;
  pc_.speaker.SetSink(&sink);
  // Only the count says full; no slot is filled. The marker must be tested before the room for a
  // script, or this file would sound the tone.
  shell_.ScriptCount = 5;
  LaunchFile(shell_, WriteScript("N.BAS", {"rem nothing", "rem"}));
  EXPECT_EQ(sink.tones, 0);
  pc_.speaker.SetSink(nullptr);
}

TEST_F(Launcher, SeedsTheGeneratorAtEveryLoad) {
  const std::string path = WriteScript("A.BAS", {"rem Velm_file", "rem"});
  for (int load = 0; load < 3; ++load) {
    // Each load gets another timer value and so another seed; a sequence carried on from the load
    // before would not match.
    pc_.clock.Advance(7.3);
    LaunchFile(shell_, path);
    Random expected;
    // Seeding from the clock after the load gives the same numbers only because the load itself
    // does not move the timer.
    expected.Seed(pc_.clock.TimerSeconds());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pc_.random.Next(), expected.Next()) << load;
  }
}

// A missing script, and one with no line unless the caller passes it over, fail as any file
// does; nothing is counted.
TEST_F(Launcher, MissingOrEmptyScriptFailsLikeAnyFile) {
  std::ofstream(folder_ / "EMPTY.BAS", std::ios::binary) << "";
  const struct {
    const char* path;
    const char* report;
  } cases[] = {{"C:\\NONE.BAS", "File not found"}, {"C:\\EMPTY.BAS", "Input past end of file"}};
  for (const auto& c : cases) {
    try {
      // With no third argument an empty file is an error; the caller has to ask for
      // EmptyScript::PassedOver to have it skipped.
      LaunchFile(shell_, c.path);
      ADD_FAILURE() << c.path << ": no error";
    } catch (const DosError& error) {
      EXPECT_STREQ(error.what(), c.report) << c.path;
    }
    EXPECT_EQ(shell_.ScriptCount, 0) << c.path;
  }
}

TEST_F(Launcher, AFileWithNoLinePassedOverIsNotLoadedAndVelmGoesOn) {
  // Empty, and only the end-of-file mark that old editors write.
  for (const std::string& content : {std::string(), std::string("\x1a")}) {
    std::ofstream(folder_ / "EMPTY.BAS", std::ios::binary) << content;
    EXPECT_NO_THROW(LaunchFile(shell_, "C:\\EMPTY.BAS", EmptyScript::PassedOver))
        << content.size() << " bytes";
    EXPECT_EQ(shell_.ScriptCount, 0);
    EXPECT_EQ(shell_.CurrentSlot, 0);
    // Passing the file over must still close it, though no script was loaded.
    EXPECT_FALSE(pc_.dos.IsOpen(1));
  }
}

TEST_F(Launcher, DosProgramMakesTheTopScriptWindowActive) {
  std::filesystem::create_directories(folder_ / "tmp");  // the screen is saved there
  WriteScript("PROG.EXE", {"not a program"});
  Fill(1, {"rem one"});
  Fill(4, {"rem four"});
  shell_.WindowCount = 3;
  shell_.windows[1].scriptSlot = 1;
  shell_.windows[2].scriptSlot = 4;
  // The active window on top holds no script, so the search has to go down past it to window 2,
  // whose slot 4 then becomes current.
  shell_.windows[3].scriptSlot = 0;
  shell_.ActiveWindow = 3;
  shell_.CurrentSlot = 1;
  // Moves the timer well away from its start, so that idleStart matches only if the launch sets it
  // anew.
  pc_.clock.Advance(100.0);
  LaunchFile(shell_, "C:\\PROG.EXE");
  EXPECT_EQ(shell_.ActiveWindow, 2);
  EXPECT_EQ(shell_.CurrentSlot, 4);
  EXPECT_NEAR(shell_.idleStart, pc_.clock.TimerSeconds(), 0.1);
  EXPECT_EQ(shell_.ScriptCount, 2);
}

TEST_F(Launcher, DosProgramWithoutWindowsStopsTheRunningScript) {
  std::filesystem::create_directories(folder_ / "tmp");  // the screen is saved there
  WriteScript("PROG.COM", {"x"});
  Fill(1, {"rem"});
  LaunchFile(shell_, "C:\\PROG.COM");
  EXPECT_EQ(shell_.CurrentSlot, 0);
  EXPECT_EQ(shell_.ActiveWindow, 0);
  EXPECT_EQ(Slot(1).lineCount, 1);  // still loaded, only no longer current
}

TEST_F(Launcher, DosProgramKeepsThePointerAsItWas) {
  std::filesystem::create_directories(folder_ / "tmp");  // the screen is saved there
  WriteScript("PROG.exe", {"x"});
  const int counter = pc_.mouse.VisibilityCounter();
  LaunchFile(shell_, "C:\\PROG.exe");
  // The counter is compared, not just whether the pointer shows, so any hide during the launch
  // needs its matching show.
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), counter);
}

}  // namespace
}  // namespace velm::testing

namespace velm::testing {
namespace {

// The scripts velm ships all pass the marker test and fit the line table as they are.
TEST_F(Launcher, ShippedScriptsLoad) {
  const std::filesystem::path root = std::filesystem::path(VELM_SOURCE_DIR) / "root";
  pc_.dos.MapDrive('D', root);
  int loaded = 0;
  // Five names are as many as fit: nothing is freed between the loads, and a sixth script would be
  // refused.
  for (const char* name : {"system\\boot.BAS", "system\\saver.BAS", "desk\\clock.BAS",
                           "desk\\hello.BAS", "desk\\shapes.BAS"}) {
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    std::ifstream in(root / relative, std::ios::binary);
    if (!in) continue;  // the shipped set may change; only the files present are checked
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    LaunchFile(shell_, std::string("D:\\") + name);
    ++loaded;
    // Stops at the first script that does not load, since the checks below would otherwise read
    // the wrong slot.
    ASSERT_EQ(shell_.CurrentSlot, loaded) << name;
    EXPECT_EQ(Slot(loaded).lineCount, std::min(lines, 60)) << name;
    EXPECT_EQ(NthToken(Slot(loaded).lines[0], 2), "Velm_file") << name;
  }
  // Missing files are skipped, so without this check a wrong root folder would pass with nothing
  // tested.
  EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace velm::testing
