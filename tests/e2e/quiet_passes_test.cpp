// The headless front end hands the main loop only the polls at which it has something due, and
// the passes in between, where only a script computes, are run without the reads whose results
// are known. A run must end exactly as when every poll reaches the front end: the same shell
// tables and video memory at every moment a replay looks, the same screen, status and output.
// Each scenario is run on a copy of the shipped drive (wallpaper, icons, the boot script) both
// ways.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/fixture_drive.h"
#include "support/scenario_state.h"
#include "support/temp_folder.h"

namespace velm::testing {
namespace {

// The desktop of the shipped drive is drawn and the boot script has ended by then; a script
// clicked then has its window open a second later.
constexpr double kDesk = 13.0;

struct Moment {
  double at;        // virtual seconds
  const char* act;  // a replay event without its time; "state" and "vram" name no file
};

struct QuietCase {
  const char* name;
  const char* deskFile;  // the script on the desk, clicked at kDesk
  std::vector<std::string> lines;
  int idleMinutes;  // line 7 of velm.ini
  std::vector<Moment> moments;
  // More desk scripts; a moment "click left @NAME" clicks the icon of one.
  std::vector<std::pair<std::string, std::vector<std::string>>> more = {};
};

// "click BUTTON @NAME" as a click on the icon of NAME; other acts as they are.
std::string OnIcon(const std::filesystem::path& root, const std::string& act) {
  const size_t at = act.find(" @");
  if (at == std::string::npos) return act;
  const Point icon = DeskIconPoint(root, act.substr(at + 2));
  EXPECT_GE(icon.x, 0) << act;
  return act.substr(0, at) + " " + std::to_string(icon.x) + " " + std::to_string(icon.y);
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
  int status = -1;
  std::string terminal;
  std::string errors;
  std::vector<std::string> looks;  // each state and vram file, in order
};

Outcome RunCase(const QuietCase& c, HeadlessHost::Polls polls) {
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines(std::string("desk/") + c.deskFile, c.lines);
  for (const auto& [file, lines] : c.more) drive.WriteLines("desk/" + file, lines);
  if (c.idleMinutes != 5) {
    std::string ini = ReadAll(drive.Root() / "velm.ini");
    const std::string shipped = "\r\n5\r\n";
    const size_t at = ini.find(shipped);
    EXPECT_NE(at, std::string::npos) << "the shipped velm.ini has an idle time of 5";
    if (at != std::string::npos) {
      ini.replace(at, shipped.size(), "\r\n" + std::to_string(c.idleMinutes) + "\r\n");
    }
    drive.Write("velm.ini", ini);
  }
  const Point icon = DeskIconPoint(drive.Root(), c.deskFile);
  EXPECT_GE(icon.x, 0);

  TempFolder out;
  std::string replay = std::to_string(kDesk) + " click left " + std::to_string(icon.x) + " " +
                       std::to_string(icon.y) + "\n";
  std::vector<std::filesystem::path> files;
  for (const Moment& m : c.moments) {
    std::string act = OnIcon(drive.Root(), m.act);
    if (act == "state" || act == "vram") {
      files.push_back(out / (std::to_string(files.size()) + (act == "state" ? ".json" : ".pgm")));
      act += " " + files.back().string();
    }
    replay += std::to_string(kDesk + m.at) + " " + act + "\n";
  }
  ShellRun run(drive.Root(), replay, PcOptions{}, 600.0, polls);
  Outcome outcome;
  outcome.status = run.Run();
  outcome.terminal = run.Terminal();
  outcome.errors = run.HostErrors();
  for (const auto& file : files) outcome.looks.push_back(ReadAll(file));
  return outcome;
}

class QuietPasses : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietPasses, LeaveEverythingAsWhenEveryPollReachesTheFrontEnd) {
  const QuietCase& c = GetParam();
  const Outcome every = RunCase(c, HeadlessHost::Polls::Every);
  const Outcome due = RunCase(c, HeadlessHost::Polls::WhenDue);
  ASSERT_EQ(every.status, 0) << every.errors;
  EXPECT_EQ(due.status, every.status);
  EXPECT_EQ(due.terminal, every.terminal);
  EXPECT_EQ(due.errors, every.errors);
  ASSERT_EQ(due.looks.size(), every.looks.size());
  for (size_t i = 0; i < every.looks.size(); ++i) {
    ASSERT_FALSE(every.looks[i].empty()) << "look " << i << " was not written";
    EXPECT_TRUE(due.looks[i] == every.looks[i]) << "look " << i << " differs";
  }
  // The script moved on between the first two looks: the scenario ran what it is about.
  ASSERT_GE(every.looks.size(), 2u);
  EXPECT_NE(every.looks[0], every.looks[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, QuietPasses,
    ::testing::Values(
        // Counting in a text window that prints now and then and reads keys, while keys come
        // and the window is carried by its title bar (a click takes it, the next one puts it
        // down).
        QuietCase{"CountInAWindowWhileKeysAndADragCome",
                  "count.BAS",
                  {"rem Velm_file count", "newwin 0 100 100 Count", "dim n%", "dim k$", "top",
                   "let n% inc 1", "if n% = 700", "print n%", "let n% = 0", "end_if", "inkey$ k$",
                   "if k$ = \"q\"", "end", "end_if", "goto top"},
                  5,
                  {{1.3, "state"},
                   {1.45, "text ab"},
                   {1.6, "state"},
                   {1.8, "move 150 108"},
                   {1.85, "click left"},
                   {2.3, "move 260 210"},
                   {2.5, "click left"},
                   {2.7, "state"},
                   {2.7, "vram"},
                   {3.0, "key q"},
                   {3.5, "state"},
                   {3.5, "vram"},
                   {4.0, "quit"}}},
        // A statement that reports on every pass, until Escape closes its window.
        QuietCase{
            "AReportOnEveryPassUntilEscape",
            "report.BAS",
            {"rem Velm_file report", "newwin 0 100 100 Report", "top", "let z% = 1", "goto top"},
            5,
            {{1.2, "state"},
             {1.7, "vram"},
             {1.9, "state"},
             {2.0, "key Escape"},
             {2.3, "state"},
             {2.3, "vram"},
             {2.6, "quit"}}},
        // A script without a window counts on the desktop; the desktop is idle for a minute,
        // the saver starts over it and Escape closes the saver.
        QuietCase{"TheSaverStartsWhileAWindowlessScriptCounts",
                  "quiet.BAS",
                  {"rem Velm_file quiet", "dim n%", "dim k%", "top", "let n% inc 1",
                   "if n% < 30000", "goto top", "end_if", "let n% = 0", "let k% inc 1", "goto top"},
                  1,
                  {{0.2, "move 600 440"},
                   {30.0, "state"},
                   {60.9, "state"},
                   {61.3, "state"},
                   {61.5, "vram"},
                   {62.0, "key Escape"},
                   {62.5, "state"},
                   {62.5, "vram"},
                   {63.0, "quit"}}}),
    [](const ::testing::TestParamInfo<QuietCase>& p) { return std::string(p.param.name); });

// A windowless counter and two scripts with windows of their own, the windows raised and closed
// in turn while all three count: the quiet passes of each script in turn, and of the one that runs
// on after each close.
INSTANTIATE_TEST_SUITE_P(
    SeveralScripts, QuietPasses,
    ::testing::Values(QuietCase{
        "TwoWindowsRaisedAndClosedOverAWindowlessCounter",
        "qa.BAS",
        {"rem Velm_file windowless", "dim n%", "top", "let n% inc 1", "goto top"},
        5,
        {{1.0, "click left @qb.BAS"},
         {2.2, "state"},
         {2.5, "click left 600 440"},  // the desktop: no window is active, the icons answer
         {3.0, "click left @qc.BAS"},
         {4.2, "state"},
         {4.5, "click left 150 160"},  // the body of B's window raises it over C's
         {5.2, "state"},
         {5.2, "vram"},
         {5.5, "click right 550 260"},  // the title bar of C's window, outside B's: C ends
         {6.2, "state"},
         {6.5, "key Escape"},  // closes B's window: B ends, the windowless counter runs on
         {7.2, "state"},
         {7.2, "vram"},
         {7.6, "quit"}},
        {{"qb.BAS",
          {"rem Velm_file B", "newwin 0 100 100 B", "dim b%", "top", "let b% inc 1", "if b% = 900",
           "print b%", "let b% = 0", "end_if", "goto top"}},
         {"qc.BAS",
          {"rem Velm_file C", "newwin 0 300 200 C", "dim c%", "dim k$", "top", "let c% inc 1",
           "inkey$ k$", "goto top"}}}}),
    [](const ::testing::TestParamInfo<QuietCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace velm::testing
