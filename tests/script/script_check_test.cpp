// velm --check: each finding from a small script, scripts that must stay clean, the file rules
// of the launcher, and every shipped script.
#include "script/script_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "host/velm_run.h"
#include "script/script_fixture.h"
#include "support/fixture_drive.h"

namespace velm {
namespace {

// Runs the script checker at three levels and compares its findings with what is expected:
// CheckScriptLines on scripts held in memory, CheckScriptFile on files in a temporary drive, and
// RunCheck for exit statuses and printed text. Most small scripts are rows of one table, each a
// list of lines with at most one finding. Longer tests build their scripts line by line, because
// the file line numbers and the limit on kept lines matter there. One test also runs two scripts
// through the statement reader, so that a reported message and the one on the screen cannot drift
// apart. The last test checks the scripts in the source tree.
struct CheckCase {
  const char* name;
  std::vector<std::string> lines;  // the marker line is put in front
  int line;                        // file line of the one finding expected, 0 for none
  const char* words;               // a part of its message
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the raw bytes of the struct. It has to stay in the namespace of CheckCase, where
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const CheckCase& c) {
  return out << c.name;
}

// Joins the findings into one text for failure messages. Scripts held in memory have no file, so
// "s.BAS" only fills the place of the path.
std::string Listing(const std::vector<CheckFinding>& findings) {
  std::string text;
  for (const CheckFinding& f : findings) text += FormatFinding("s.BAS", f) + "\n";
  return text;
}

// The marker line, then "rem line 2", "rem line 3", ... up to `count` lines.
std::vector<std::string> NumberedScript(int count) {
  std::vector<std::string> lines{"rem Velm_file"};
  for (int i = 2; i <= count; ++i) lines.push_back("rem line " + std::to_string(i));
  return lines;
}

class Findings : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Findings, ExactlyTheOneExpected) {
  const CheckCase& c = GetParam();
  std::vector<std::string> lines{"rem Velm_file"};
  lines.insert(lines.end(), c.lines.begin(), c.lines.end());
  const std::vector<CheckFinding> findings = CheckScriptLines(lines);
  // A clean case leaves here, before findings[0] is read from what should be an empty vector. Its
  // words are not looked at.
  if (c.line == 0) {
    EXPECT_TRUE(findings.empty()) << Listing(findings);
    return;
  }
  // This has to be an ASSERT: the checks after it index findings[0]. It also makes a second,
  // unexpected finding a failure.
  ASSERT_EQ(findings.size(), 1u) << Listing(findings);
  EXPECT_EQ(findings[0].line, c.line);
  EXPECT_NE(findings[0].message.find(c.words), std::string::npos) << findings[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Script, Findings,
    ::testing::Values(
        // Clean scripts: labels, comments, block words and system variables are no findings.
        CheckCase{"loop_with_label", {"dim i%", "top", "let i% inc 1", "goto top"}, 0, ""},
        CheckCase{"label_above_and_below", {"goto down", "up", "end", "down", "goto up"}, 0, ""},
        CheckCase{"nested_blocks", {"dim a%", "if a% = 0", "if a% > 1", "end_if", "end_if"}, 0, ""},
        CheckCase{"time_in_a_graphics_window", {"newwin 2,0,0,T", "print 10,20,time$,14"}, 0, ""},
        CheckCase{"time_alone_in_a_graphics_window", {"newwin 2,0,0,T", "print date$"}, 0, ""},
        CheckCase{"quoted_print_names_nothing", {"print \"cost x% and y$\""}, 0, ""},
        CheckCase{"string_literal_if", {"dim a$", "if a$ = \"yes\"", "end_if"}, 0, ""},
        CheckCase{"sound_from_variables", {"dim f%", "sound f%,0", "sound 440,f%"}, 0, ""},
        CheckCase{"sound_stop_needs_no_frequency", {"sound 0,0"}, 0, ""},
        CheckCase{"good_music_and_ringtone",
                  {"play MB T180 O3 L16 C# E- G8. > N40 P4 <", "play.nokia 4c2  8#f2 4.e1 8-"},
                  0,
                  ""},
        CheckCase{"window_that_fits", {"newwin 0,319,279,Fits"}, 0, ""},
        CheckCase{"blank_line_is_no_statement", {"   ", "end"}, 0, ""},
        CheckCase{"empty_last_line_halts_on_purpose", {"print", ""}, 0, ""},
        // One finding each.
        CheckCase{"unknown_keyword", {"prnt \"hi\""}, 2, "unknown keyword \"prnt\""},
        CheckCase{"keywords_are_case_sensitive", {"Print"}, 2, "unknown keyword \"Print\""},
        CheckCase{"goto_without_label", {"goto nowhere"}, 2, "LABEL NOT FOUND"},
        CheckCase{"let_undeclared_integer", {"let n% = 1"}, 2, "variable not dimmed"},
        CheckCase{"undeclared_integer_read", {"newwin 2,0,0,G", "pset x%,10,15"}, 3, "x% is used"},
        CheckCase{"undeclared_string_target", {"let s$ = \"a\""}, 2, "s$ is used"},
        CheckCase{"print_of_undeclared_string", {"print s$"}, 2, "s$ is used"},
        CheckCase{"input_into_undeclared", {"input \"Name\", n$"}, 2, "n$ is used"},
        CheckCase{"dim_kind_from_the_line_end", {"dim a$ %", "let a$ = \"x\""}, 3, "a$ is used"},
        CheckCase{"dim_with_trailing_blank", {"dim n% "}, 2, "declares nothing"},
        CheckCase{"if_without_end_if", {"dim a%", "if a% = 1", "print"}, 3, "end_if"},
        CheckCase{"inner_end_if_is_not_the_outer",
                  {"dim a%", "if a% = 1", "if a% = 2", "end_if"},
                  3,
                  "end_if"},
        CheckCase{"newwin_off_the_screen", {"newwin 0,400,100,W"}, 2, "stands at (319,100)"},
        CheckCase{"newwin_negative", {"newwin 0,-5,10,W"}, 2, "stands at (0,10)"},
        CheckCase{"newwin_unknown_kind", {"newwin 3,0,0,W"}, 2, "kind 3"},
        CheckCase{"play_unknown_letter", {"play C Q D"}, 2, "skips \"Q\" (column 8)"},
        CheckCase{"play_length_out_of_range", {"play L99 C"}, 2, "skips \"L99\""},
        CheckCase{"play_note_that_does_not_exist", {"play E#"}, 2, "skips \"E#\""},
        CheckCase{"play_indented_keyword", {"  play C"}, 2, "skips \"y\" (column 6)"},
        CheckCase{"ringtone_with_two_digit_sharp", {"play.nokia 4c2 16#e2"}, 2, "\"16#e2\""},
        CheckCase{"sound_too_low", {"sound 20,5"}, 2, "frequency 20"},
        CheckCase{"sound_negative_length", {"sound 440,-1"}, 2, "length -1"},
        CheckCase{"sound_repeats_its_last_token", {"sound 30"}, 2, "frequency 30"},
        CheckCase{"empty_line_in_the_middle", {"print", "", "end"}, 3, "empty line halts"}),
    [](const ::testing::TestParamInfo<CheckCase>& param) { return std::string(param.param.name); });

TEST(ScriptCheck, SixteenthDimOfOneKindIsReportedOnceAndItsUseToo) {
  std::vector<std::string> lines{"rem Velm_file"};
  for (int i = 1; i <= 16; ++i) lines.push_back("dim v" + std::to_string(i) + "%");
  lines.push_back("dim v1%");  // declared again: no new variable
  lines.push_back("dim s$");   // the other kind has room
  lines.push_back("let v16% = 1");
  const std::vector<CheckFinding> findings = CheckScriptLines(lines);
  ASSERT_EQ(findings.size(), 2u) << Listing(findings);
  EXPECT_EQ(findings[0].line, 17);
  EXPECT_NE(findings[0].message.find("a 16th integer variable (v16%)"), std::string::npos);
  EXPECT_EQ(findings[1].line, 20);
  EXPECT_NE(findings[1].message.find("variable not dimmed"), std::string::npos);
}

TEST(ScriptCheck, NoMarkerMeansTheScriptWillNotLoad) {
  // The marker must match in letter case, an apostrophe stuck to it spoils it, and an empty first
  // line has none.
  for (const char* first : {"rem velm_file", "'Velm_file", ""}) {
    // Only the first finding is examined, so the checker may report more about the same script.
    const auto findings = CheckScriptLines({first, "end"});
    ASSERT_FALSE(findings.empty()) << first;
    EXPECT_EQ(findings[0].line, 1);
    EXPECT_NE(findings[0].message.find("will not load"), std::string::npos) << first;
  }
  EXPECT_TRUE(CheckScriptLines({"Velm_file", "end"}).empty()) << "the marker alone loads";
}

TEST(ScriptCheck, LinesPastTheKeptOnesAreNamedAndTheLastLineIsChecked) {
  // Of 75 lines the first 60 fill indices 0 to 59 and the last goes to index 60, which leaves out
  // the 14 lines from 61 to 74.
  std::vector<std::string> lines = NumberedScript(75);
  lines[74] = "goto nowhere";  // stored at index 60: still checked, under its own line number
  lines[65] = "goto nowhere";  // dropped: never loaded, so never checked
  const auto findings = CheckScriptLines(lines);
  ASSERT_EQ(findings.size(), 2u) << Listing(findings);
  EXPECT_EQ(findings[0].line, 61);
  EXPECT_NE(findings[0].message.find("lines 61 to 74 are dropped"), std::string::npos);
  EXPECT_NE(findings[0].message.find("(75)"), std::string::npos);
  EXPECT_EQ(findings[1].line, 75);
  EXPECT_NE(findings[1].message.find("LABEL NOT FOUND"), std::string::npos);
  EXPECT_TRUE(CheckScriptLines(NumberedScript(61)).empty()) << "61 lines are all kept";
}

TEST(ScriptCheck, LabelFoundOnlyAmongTheKeptLines) {
  std::vector<std::string> lines = NumberedScript(70);
  lines[1] = "goto far";
  lines[64] = "far";  // overwritten at index 60 by the last line
  const auto findings = CheckScriptLines(lines);
  ASSERT_EQ(findings.size(), 2u) << Listing(findings);
  EXPECT_EQ(findings[0].line, 2);
  EXPECT_NE(findings[0].message.find("LABEL NOT FOUND"), std::string::npos);
}

TEST(ScriptCheck, LabelsMatchWholeLinesAndNeverTheMarkerLine) {
  // "top " is no label for "goto top", and nobody jumps to it: it is an unknown keyword too.
  const auto blank = CheckScriptLines({"rem Velm_file", "goto top", "top "});
  ASSERT_EQ(blank.size(), 2u) << Listing(blank);
  EXPECT_NE(blank[0].message.find("LABEL NOT FOUND"), std::string::npos);
  EXPECT_NE(blank[1].message.find("unknown keyword \"top\""), std::string::npos);
  // The target equals the whole first line, yet that line is no label. The single finding also
  // shows that a bare marker is not reported as an unknown keyword.
  const auto marker = CheckScriptLines({"Velm_file", "goto Velm_file"});
  ASSERT_EQ(marker.size(), 1u) << Listing(marker);
  EXPECT_EQ(marker[0].line, 2);
  EXPECT_NE(marker[0].message.find("LABEL NOT FOUND"), std::string::npos);
}

// The findings that name a run-time message are those the statement reader then writes.
class CheckAgreesWithTheRun : public testing::ScriptFixture {};

TEST_F(CheckAgreesWithTheRun, ReportedMessagesAreWhatTheScriptWrites) {
  struct Case {
    std::vector<std::string> lines;
    const char* message;
  };
  pc_.vga.SetScreenMode(12);
  // The two messages differ, so text left on the screen by the first script cannot satisfy the
  // second.
  for (const Case& c : {Case{{"rem Velm_file", "goto top", "top "}, "LABEL NOT FOUND"},
                        Case{{"rem Velm_file", "dim n% ", "let n% = 2"}, "variable not dimmed"}}) {
    const auto findings = CheckScriptLines(c.lines);
    // Any finding may carry the message, because the first script also gets one for the unknown
    // keyword "top".
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [&](const CheckFinding& f) {
      return f.message.find(c.message) != std::string::npos;
    })) << Listing(findings);
    // Fill resets the program counter and the line count of slot 1 but not its variables. That
    // does not matter here, since the first script declares none.
    Fill(1, c.lines);
    // Three steps, as many as each script has lines, the marker included.
    Steps(3);
    std::string screen;
    for (int row = 1; row <= 4; ++row) screen += pc_.vga.TextRow(row) + "\n";
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
  }
}

class CheckFiles : public ::testing::Test {
 protected:
  CheckFiles() { drive_.WriteStandard(); }
  // Returns the host path, not a DOS path, because CheckScriptFile opens files through
  // std::filesystem paths.
  std::filesystem::path Write(const std::string& name, const std::string& content) {
    drive_.Write(name, content);
    return drive_.Root() / name;
  }
  testing::FixtureDrive drive_;
};

TEST_F(CheckFiles, LineEndsAreReadAsDosReadsThem) {
  // LF alone and CR alone end lines too; a Ctrl-Z ends the file.
  const auto path = Write("ends.BAS",
                          "rem Velm_file\nprint\rend\r\n\x1a"
                          "bogus\r\n");
  // The literal above is split after \x1a because a hex escape would otherwise take the b of
  // "bogus" as another digit. Were the text after Ctrl-Z read, "bogus" would be reported as an
  // unknown keyword.
  const CheckResult result = CheckScriptFile(path);
  ASSERT_TRUE(result.readable) << result.error;
  EXPECT_TRUE(result.findings.empty()) << Listing(result.findings);
}

TEST_F(CheckFiles, EmptyFileAndOtherExtensions) {
  const CheckResult empty = CheckScriptFile(Write("empty.BAS", ""));
  // Exactly one finding: an empty file is reported for its missing marker and for nothing else.
  ASSERT_EQ(empty.findings.size(), 1u);
  EXPECT_NE(empty.findings[0].message.find("will not load"), std::string::npos);

  // The content is a valid script, so the extension is the only thing left to report. The message
  // gives the name in capitals although the file was written in small letters.
  const CheckResult text = CheckScriptFile(Write("notes.txt", "rem Velm_file\r\nend\r\n"));
  ASSERT_EQ(text.findings.size(), 1u) << Listing(text.findings);
  EXPECT_NE(text.findings[0].message.find("NOTES.TXT does not end in BAS"), std::string::npos);
  // DOS names are capitals, so any letter case of .bas reaches the launcher as BAS.
  EXPECT_TRUE(CheckScriptFile(Write("mixed.Bas", "rem Velm_file\r\nend\r\n")).findings.empty());
}

TEST_F(CheckFiles, ExitStatusesAndOutputOfTheCommand) {
  const auto clean = Write("clean.BAS", "rem Velm_file\r\nend\r\n");
  const auto bad = Write("bad.BAS", "rem Velm_file\r\nfoo\r\n");
  std::ostringstream out;
  std::ostringstream errors;
  EXPECT_EQ(RunCheck({clean.string()}, out, errors), 0);
  EXPECT_EQ(out.str(), "");
  // The status is 1 as soon as one file has findings, even when another is clean. The clean file
  // adds no output, so the text compared below is the line for bad.BAS alone.
  EXPECT_EQ(RunCheck({clean.string(), bad.string()}, out, errors), 1);
  EXPECT_EQ(out.str(),
            bad.string() + ":2: unknown keyword \"foo\": the line is ignored at run time\n");
  // Empties the collected text, so that the later search for bad.BAS cannot succeed on output of
  // the run before.
  out.str("");
  const std::string missing = (drive_.Root() / "missing.BAS").string();
  // An unreadable file gives 2, which wins over the 1 that the findings in bad.BAS would give.
  EXPECT_EQ(RunCheck({missing, bad.string()}, out, errors), 2);
  EXPECT_NE(errors.str().find("cannot read " + missing), std::string::npos) << errors.str();
  EXPECT_NE(out.str().find("bad.BAS:2:"), std::string::npos) << "the other files are checked";
  EXPECT_EQ(RunCheck({drive_.Root().string()}, out, errors), 2) << "a folder is no script";
}

// Every script velm ships checks clean; scripts added to the folders later are covered too.
TEST(ShippedScripts, AllCheckClean) {
  // VELM_SOURCE_DIR must be defined by the build. If one of the two folders is absent,
  // directory_iterator throws and the test fails.
  const std::filesystem::path root = std::filesystem::path(VELM_SOURCE_DIR) / "root";
  int checked = 0;
  for (const char* folder : {"desk", "system"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      std::string ext = entry.path().extension().string();
      // Extensions are compared in small letters, so scripts named .BAS and .bas are both covered.
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      if (ext != ".bas") continue;
      const CheckResult result = CheckScriptFile(entry.path());
      ASSERT_TRUE(result.readable) << result.error;
      std::string listing;
      for (const CheckFinding& f : result.findings) {
        listing += FormatFinding(entry.path().string(), f) + "\n";
      }
      EXPECT_TRUE(result.findings.empty()) << listing;
      ++checked;
    }
  }
  // Guards against a pass without work: if the loops matched no file, no expectation inside them
  // would ever have run.
  EXPECT_GE(checked, 5) << "boot, saver and the desk demos";
}

}  // namespace
}  // namespace velm
