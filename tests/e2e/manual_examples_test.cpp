// Every script example of docs/scripting.md runs on the whole shell, headless: as the boot
// script or as a desk icon clicked open, with the keys and presses its test comment lists. The
// run must give no diagnostic and show what the comment says the text promises.
//
// A test comment stands right before a ```basic block, one directive a line:
//   <!-- test
//   as: desk NAME.BAS          (default: the boot script)
//   setup: PATH TEXT           a file on the drive before the start
//   do: EVENT                  a replay event, one second after the one before
//   wait: SECONDS              more time before the next event
//   screen: TEXT               the text stands on the screen in the 8x8 font
//   window: KIND TITLE         a window of that kind and title is open
//   windows: N                 number of open windows
//   file: PATH TEXT            a file on the drive that holds TEXT
//   tone: HERTZ                a tone of that frequency sounded
//   int: NAME VALUE            an integer variable of a loaded script
//   most: NAME VALUE           an integer variable is at most VALUE
//   str: NAME TEXT             a string variable of a loaded script
//   scripts: N                 number of loaded scripts (0 when the example ended)
//   mode: N                    the screen mode at the end
//   exit: N                    the exit status (default 0)
//   pixel: X Y COLOUR          a pixel at the end
//   took: NAME SECONDS         the integer variable became non-zero that long after the start
//   diagnostic: TEXT           the one message the example shows on purpose
//   check: TEXT                velm --check reports this (a part of one finding's message);
//                              every finding must be listed so, and no other is allowed
//   -->
// A block without the marker line gets one put in front, as the manual says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script/script_check.h"
#include "support/fixture_drive.h"
#include "support/scenario_state.h"
#include "support/screen_text.h"
#include "support/tone_log.h"

namespace velm::testing {
namespace {

namespace fs = std::filesystem;

constexpr double kFirstEvent = 15.0;  // start-up is over and the boot script runs
const char* const kDiagnostics[] = {"variable not dimmed", "LABEL NOT FOUND"};

struct Directive {
  std::string key;
  std::string value;
};

struct Example {
  int line = 0;  // of the code block's opening fence
  std::string code;
  std::vector<Directive> directives;
  bool hasComment = false;
};

std::string Trim(const std::string& text) {
  const size_t from = text.find_first_not_of(" \t\r");
  if (from == std::string::npos) return "";
  return text.substr(from, text.find_last_not_of(" \t\r") - from + 1);
}

fs::path ManualPath() {
  return fs::path(VELM_SOURCE_DIR) / "docs" / "scripting.md";
}

std::vector<Example> LoadExamples() {
  std::ifstream in(ManualPath());
  std::vector<Example> examples;
  std::vector<Directive> pending;
  bool havePending = false;
  bool inComment = false;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string text = Trim(line);
    if (inComment) {
      if (text == "-->") {
        inComment = false;
        havePending = true;
        continue;
      }
      const size_t colon = text.find(':');
      if (colon == std::string::npos) {
        pending.push_back({text, ""});
      } else {
        pending.push_back({Trim(text.substr(0, colon)), Trim(text.substr(colon + 1))});
      }
      continue;
    }
    if (text == "<!-- test") {
      inComment = true;
      pending.clear();
      continue;
    }
    if (text == "```basic") {
      Example example;
      example.line = number;
      example.hasComment = havePending;
      example.directives = pending;
      while (std::getline(in, line)) {
        ++number;
        if (Trim(line) == "```") break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        example.code += line + "\n";
      }
      examples.push_back(example);
    }
    if (!text.empty()) havePending = false;
    pending.clear();
  }
  return examples;
}

std::vector<std::string> ScriptLines(const std::string& code) {
  std::vector<std::string> lines;
  std::istringstream in(code);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  if (lines.empty() || lines[0].find("Velm_file") == std::string::npos) {
    lines.insert(lines.begin(), "rem Velm_file example");
  }
  return lines;
}

std::string FirstWord(const std::string& text, std::string* rest) {
  const size_t blank = text.find(' ');
  if (rest != nullptr) *rest = blank == std::string::npos ? "" : Trim(text.substr(blank + 1));
  return text.substr(0, blank);
}

std::string Fixed(double t) {
  std::ostringstream out;
  out << t;
  return out.str();
}

// Names the example by its place in the manual in failure reports.
void PrintTo(const Example& example, std::ostream* out) {
  *out << "the example at line " << example.line;
}

class ManualExample : public ::testing::TestWithParam<Example> {};

TEST(ManualExamples, EveryScriptBlockHasATestComment) {
  const std::vector<Example> examples = LoadExamples();
  ASSERT_TRUE(fs::exists(ManualPath()));
  EXPECT_GE(examples.size(), 25u) << "the manual shows every statement at work";
  for (const Example& example : examples) {
    EXPECT_TRUE(example.hasComment) << "the block at line " << example.line << " has no test";
  }
}

// The README's first script: the indented lines of its section, saved on a copy of the shipped
// drive and opened as the first icon clicked, in the slot the boot script (longer than it) had.
TEST(ManualExamples, TheReadmesFirstScriptGreetsAsTheFirstIconClickedOnTheShippedDrive) {
  std::ifstream in(fs::path(VELM_SOURCE_DIR) / "README.md");
  std::vector<std::string> lines;
  bool inSection = false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Your first script";
    if (inSection && line.rfind("    ", 0) == 0) lines.push_back(line.substr(4));
  }
  ASSERT_GE(lines.size(), 3u);
  FixtureDrive drive;
  drive.CopyShippedRoot();
  drive.WriteLines("desk/first.BAS", lines);
  const Point icon = DeskIconPoint(drive.Root(), "first.BAS");
  ASSERT_GE(icon.x, 0);
  ShellRun run(drive.Root(), "1 move 639 479\n15 click left " + std::to_string(icon.x) + " " +
                                 std::to_string(icon.y) +
                                 "\n15.5 move 639 479\n16 text Ada\n18 key Enter\n22 quit\n");
  int slotOfFirst = 0;
  size_t bootLines = 0;
  run.SetProbe([&](Pc&, Shell& shell) {
    const ScriptSlot& slot = shell.scripts[1];
    if (slot.lineCount > 0 && slot.lines[0] == lines[0]) slotOfFirst = 1;
    if (slot.lineCount > 0 && slot.lines[0].find("boot script") != std::string::npos) {
      bootLines = static_cast<size_t>(slot.lineCount);
    }
  });
  ASSERT_EQ(run.Run(), 0) << run.Terminal();
  EXPECT_EQ(slotOfFirst, 1) << "opened in the slot the boot script had";
  EXPECT_GT(bootLines, lines.size()) << "the boot script is the longer one";
  EXPECT_TRUE(ShowsText(run.pc().vga, "Your name ?Ada"));
  EXPECT_TRUE(ShowsText(run.pc().vga, "Hello Ada"));
  // It halts after its last line with its window open, as the README says.
  const Shell& shell = run.shell();
  EXPECT_EQ(shell.WindowCount, 1);
  EXPECT_EQ(shell.windows[1].title, "First");
  EXPECT_EQ(shell.ScriptCount, 1);
}

TEST_P(ManualExample, RunsAndDoesWhatTheTextSays) {
  const Example& example = GetParam();
  SCOPED_TRACE("docs/scripting.md line " + std::to_string(example.line));
  FixtureDrive drive;
  drive.WriteStandard();

  std::string replay = "1 move 639 479\n";
  double t = kFirstEvent;
  bool desk = false;
  for (const Directive& d : example.directives) {
    std::string rest;
    if (d.key == "as" && FirstWord(d.value, &rest) == "desk") {
      drive.WriteLines("desk/" + rest, ScriptLines(example.code));
      const Point icon = DeskIconPoint(drive.Root(), rest);
      replay +=
          Fixed(t) + " click left " + std::to_string(icon.x) + " " + std::to_string(icon.y) + "\n";
      replay += Fixed(t + 0.5) + " move 639 479\n";
      t += 1.0;
      desk = true;
    } else if (d.key == "setup") {
      const std::string path = FirstWord(d.value, &rest);
      drive.Write(path, rest + "\r\n");
    } else if (d.key == "do") {
      replay += Fixed(t) + " " + d.value + "\n";
      t += 1.0;
    } else if (d.key == "wait") {
      t += std::stod(d.value);
    }
  }
  if (!desk) drive.WriteLines("system/boot.BAS", ScriptLines(example.code));
  replay += Fixed(t + 1.0) + " quit\n";

  ShellRun run(drive.Root(), replay);
  ToneLog tones;
  run.pc().speaker.SetSink(&tones);
  // For "took": when the example's first statement ran, and when the variable became non-zero.
  std::string timed;
  for (const Directive& d : example.directives) {
    if (d.key == "took") timed = FirstWord(d.value, nullptr);
  }
  const std::string firstLine = ScriptLines(example.code)[0];
  double started = -1.0;
  double set = -1.0;
  run.SetProbe([&](Pc& pc, Shell& s) {
    const bool running = s.CurrentSlot > 0 && s.CurrentSlot < kScriptSlots &&
                         s.scripts[static_cast<size_t>(s.CurrentSlot)].programCounter > 0 &&
                         s.scripts[static_cast<size_t>(s.CurrentSlot)].lines[0] == firstLine;
    if (started < 0.0 && running) started = pc.clock.Elapsed();
    const int value = timed.empty() ? 0 : IntVariable(s, timed);
    if (set < 0.0 && value != 0 && value != kNoVariable) set = pc.clock.Elapsed();
  });
  const int status = run.Run();
  run.pc().speaker.SetSink(nullptr);
  const Shell& shell = run.shell();
  const Vga& vga = run.pc().vga;

  int expectedStatus = 0;
  std::string expectedDiagnostic;
  for (const Directive& d : example.directives) {
    std::string rest;
    const std::string first = FirstWord(d.value, &rest);
    if (d.key == "screen") {
      EXPECT_TRUE(ShowsText(vga, d.value)) << "not on the screen: " << d.value;
    } else if (d.key == "window") {
      bool open = false;
      for (int n = 1; n <= shell.WindowCount && n < kWindowEntries; ++n) {
        const WindowSlot& w = shell.windows[static_cast<size_t>(n)];
        open = open || (w.scriptSlot != 0 && std::to_string(w.kind) == first && w.title == rest);
      }
      EXPECT_TRUE(open) << "no window of kind and title " << d.value;
    } else if (d.key == "windows") {
      EXPECT_EQ(shell.WindowCount, std::stoi(d.value));
    } else if (d.key == "file") {
      const fs::path file = FindDriveFile(drive.Root(), first);
      ASSERT_FALSE(file.empty()) << "no file " << first;
      std::ifstream in(file, std::ios::binary);
      const std::string content((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
      EXPECT_NE(content.find(rest), std::string::npos) << first << " holds: " << content;
    } else if (d.key == "tone") {
      EXPECT_GT(tones.Count(std::stod(d.value)), 0) << "no tone of " << d.value << " Hz";
    } else if (d.key == "int") {
      EXPECT_EQ(IntVariable(shell, first), std::stoi(rest)) << first;
    } else if (d.key == "most") {
      EXPECT_LE(IntVariable(shell, first), std::stoi(rest)) << first;
    } else if (d.key == "str") {
      EXPECT_EQ(StrVariable(shell, first), rest) << first;
    } else if (d.key == "scripts") {
      EXPECT_EQ(shell.ScriptCount, std::stoi(d.value));
    } else if (d.key == "mode") {
      EXPECT_EQ(vga.Mode(), std::stoi(d.value));
    } else if (d.key == "exit") {
      expectedStatus = std::stoi(d.value);
    } else if (d.key == "pixel") {
      std::istringstream in(d.value);
      int x = 0, y = 0, colour = 0;
      in >> x >> y >> colour;
      EXPECT_EQ(vga.ReadPixel(x, y), colour) << "pixel " << x << ", " << y;
    } else if (d.key == "took") {
      ASSERT_GE(set, 0.0) << first << " was never set";
      EXPECT_NEAR(set - started, std::stod(rest), 0.25) << "seconds until " << first << " was set";
    } else if (d.key == "diagnostic") {
      expectedDiagnostic = d.value;
    } else {
      EXPECT_TRUE(d.key == "as" || d.key == "setup" || d.key == "do" || d.key == "wait" ||
                  d.key == "check")
          << "unknown directive " << d.key;
    }
  }
  EXPECT_EQ(status, expectedStatus) << run.Terminal();

  std::string screenText;
  for (int row = 1; row <= vga.TextRows(); ++row) screenText += vga.TextRow(row) + "\n";
  screenText += run.Terminal();
  for (const char* message : kDiagnostics) {
    const bool shown = screenText.find(message) != std::string::npos;
    EXPECT_EQ(shown, expectedDiagnostic == message) << message;
  }
}

// The checker reports exactly the traps an example shows on purpose: nothing in a plain one.
TEST_P(ManualExample, CheckReportsOnlyWhatTheTextShows) {
  const Example& example = GetParam();
  SCOPED_TRACE("docs/scripting.md line " + std::to_string(example.line));
  std::vector<std::string> expected;
  for (const Directive& d : example.directives) {
    if (d.key == "check") expected.push_back(d.value);
  }
  std::vector<bool> found(expected.size(), false);
  for (const CheckFinding& finding : CheckScriptLines(ScriptLines(example.code))) {
    bool listed = false;
    for (size_t i = 0; i < expected.size(); ++i) {
      if (!found[i] && finding.message.find(expected[i]) != std::string::npos) {
        found[i] = listed = true;
        break;
      }
    }
    EXPECT_TRUE(listed) << "a finding the text does not show: "
                        << FormatFinding("example", finding);
  }
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(found[i]) << "no finding says: " << expected[i];
  }
}

std::string ExampleName(const ::testing::TestParamInfo<Example>& info) {
  return "line" + std::to_string(info.param.line);
}

INSTANTIATE_TEST_SUITE_P(Manual, ManualExample, ::testing::ValuesIn(LoadExamples()), ExampleName);

}  // namespace
}  // namespace velm::testing
