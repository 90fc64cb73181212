// velm --check: each finding from a small script, scripts that must stay clean, the file rules
// of the launcher, and every shipped script.
#include "script/script_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "host/velm_run.h"
#include "platform/dos/dos.h"
#include "script/script_fixture.h"
#include "support/fixture_drive.h"

namespace velm {
namespace {

struct Expected {
  int line;           // in the file
  // Matched as a substring, so a case pins only the part of the message it is about. Columns
  // inside messages count from 1 and include the keyword: in "play C Q D" the Q is column 8, and
  // in "  play C" the y is column 6.
  const char* words;  // a part of the message
};

// One row of the table below. A case lists its complete outcome: a finding that is not listed
// fails the test just as an absent one does.
struct CheckCase {
  // Becomes the test's name through the lambda at the end of the table, so it must be unique among
  // the cases and hold only letters, digits and underscores, as gtest requires of parameter names.
  const char* name;
  std::vector<std::string> lines;  // the marker line is put in front
  std::vector<Expected> findings;  // every finding, in line order; none for a clean script
};

// gtest finds this by argument-dependent lookup when it prints a test's parameter, so it has to
// stay in the namespace of CheckCase. Without it gtest would fall back to dumping the object's
// bytes.
std::ostream& operator<<(std::ostream& out, const CheckCase& c) {
  return out << c.name;
}

// Text for failure output: the findings one per line as FormatFinding writes them.
// CheckScriptLines works on bare lines without a path, so "s.BAS" stands in as the file name.
std::string Listing(const std::vector<CheckFinding>& findings) {
  std::string text;
  for (const CheckFinding& f : findings) text += FormatFinding("s.BAS", f) + "\n";
  return text;
}

// The marker line, then "rem line 2", "rem line 3", ... up to `count` lines, and "end".
std::vector<std::string> NumberedScript(int count) {
  std::vector<std::string> lines{"rem Velm_file"};
  for (int i = 2; i < count; ++i) lines.push_back("rem line " + std::to_string(i));
  lines.push_back("end");
  return lines;
}

// Runs once per CheckCase. The numbers in the table can be worked out from the script: in
// third_window_cascades_to_the_edge, window B moves from 0,0 to 50,50, while C would move by two
// steps from 300,300 to 400,400 and is held at 319,279. In sound_without_length, 440 ticks at
// about 18.2 per second make the 24.2 seconds.
class Findings : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Findings, ExactlyTheExpected) {
  const CheckCase& c = GetParam();
  // CheckScriptLines expects the whole file, marker included. A script without it gets a "will not
  // load" finding, which would spoil each case's exact list.
  std::vector<std::string> lines{"rem Velm_file"};
  lines.insert(lines.end(), c.lines.begin(), c.lines.end());
  const std::vector<CheckFinding> findings = CheckScriptLines(lines);
  // The sizes are asserted before the loop because it uses one index for both lists: with more
  // findings than expected, c.findings[i] would read past its end. For a clean case both are empty
  // and this comparison is the whole test.
  ASSERT_EQ(findings.size(), c.findings.size()) << Listing(findings);
  for (size_t i = 0; i < findings.size(); ++i) {
    // Findings are compared by position, so the checker's order by line is part of what is tested.
    // The full listing goes into the failure text because a wrong line number often makes sense
    // only beside the other findings.
    EXPECT_EQ(findings[i].line, c.findings[i].line) << Listing(findings);
    EXPECT_NE(findings[i].message.find(c.findings[i].words), std::string::npos)
        << findings[i].message;
  }
}

// Most cases end in "end", so that only the finding they are about is reported.
INSTANTIATE_TEST_SUITE_P(
    Script, Findings,
    ::testing::Values(
        // Clean scripts: labels, comments, block words and system variables are no findings.
        CheckCase{"loop_with_label", {"dim i%", "top", "let i% inc 1", "goto top"}, {}},
        CheckCase{"label_above_and_below", {"goto down", "up", "end", "down", "goto up"}, {}},
        CheckCase{
            "nested_blocks", {"dim a%", "if a% = 0", "if a% > 1", "end_if", "end_if", "end"}, {}},
        CheckCase{
            "time_in_a_graphics_window", {"newwin 2,0,0,T", "print 10,20,time$,14", "end"}, {}},
        CheckCase{"quoted_print_names_nothing", {"print \"cost x% and y$\"", "end"}, {}},
        CheckCase{"print_keeps_the_row", {"dim n%", "print \"n is\";", "print n% ;", "end"}, {}},
        CheckCase{"string_literal_if", {"dim a$", "if a$ = \"yes\"", "end_if", "end"}, {}},
        CheckCase{"variables_compared_with_then",
                  {"dim a%", "dim b%", "dim s$", "dim t$", "if a% = b% then", "end_if",
                   "if s$ = t$ then", "end_if", "if a% > b%", "end_if", "end"},
                  {}},
        CheckCase{"let_forms",
                  {"dim a%", "dim b%", "dim s$", "dim t$", "let a% = 5", "let a% = b% + 2",
                   "let a% = b% - a%", "let a% inc 2", "let a% dec 1.5", "let a% = rnd 10",
                   "let a% = len s$", "let s$ = \"two, words\"", "let t$ = s$", "let s$ = chr$ 65",
                   "end"},
                  {}},
        CheckCase{"sound_from_variables", {"dim f%", "sound f%,0", "sound 440,f%", "end"}, {}},
        CheckCase{"sound_stop_needs_no_frequency", {"sound 0,0", "end"}, {}},
        CheckCase{
            "good_music_and_ringtone",
            {"play MB T180 O3 L16 C# E- G8. > N40 P4 <", "play.nokia 4c2  8#f2 4.e1 8-", "end"},
            {}},
        CheckCase{"window_that_fits", {"newwin 0,319,279,Fits", "end"}, {}},
        CheckCase{"quoted_shell_command", {"shell \"dir /w > list.txt\"", "shell", "end"}, {}},
        CheckCase{"retrace_wait_and_screen", {"wait &h3da,8", "screen 13", "end"}, {}},
        CheckCase{"blank_line_is_no_statement", {"   ", "end"}, {}},
        CheckCase{"empty_last_line_halts_on_purpose", {"print", ""}, {}},
        CheckCase{"ends_in_a_loop", {"top", "sleep 1", "goto top"}, {}},
        CheckCase{"ends_the_shell", {"system"}, {}},
        // One finding each.
        CheckCase{"unknown_keyword", {"prnt \"hi\"", "end"}, {{2, "unknown keyword \"prnt\""}}},
        CheckCase{"keywords_are_case_sensitive", {"Print", "end"}, {{2, "unknown keyword"}}},
        CheckCase{"keyword_without_effect",
                  {"for", "end"},
                  {{2,
                    "\"for\" is accepted but does "
                    "nothing: loops are a label"}}},
        CheckCase{"goto_without_label", {"goto nowhere", "end"}, {{2, "LABEL NOT FOUND"}}},
        CheckCase{"let_undeclared_integer", {"let n% = 1", "end"}, {{2, "variable not dimmed"}}},
        CheckCase{"let_before_its_dim",
                  {"let n% = 1", "dim n%", "end"},
                  {{2,
                    "comes before \"dim n%\" (line 3): run first, it writes \"variable not "
                    "dimmed\""}}},
        CheckCase{"string_let_before_its_dim",
                  {"let s$ = \"a\"", "dim s$", "end"},
                  {{2,
                    "comes before \"dim s$\" (line 3): run first, it puts the text into the "
                    "script's one unnamed string"}}},
        CheckCase{"undeclared_integer_read",
                  {"newwin 2,0,0,G", "pset x%,10,15", "end"},
                  {{3, "x% is used"}}},
        CheckCase{"undeclared_string_target", {"let s$ = \"a\"", "end"}, {{2, "s$ is used"}}},
        CheckCase{"print_of_undeclared_string", {"print s$", "end"}, {{2, "s$ is used"}}},
        CheckCase{"input_into_undeclared", {"input \"Name\", n$", "end"}, {{2, "n$ is used"}}},
        CheckCase{"dim_kind_from_the_line_end",
                  {"dim a$ %", "let a$ = \"x\"", "end"},
                  {{3, "a$ is used"}}},
        CheckCase{"dim_with_trailing_blank", {"dim n% ", "end"}, {{2, "declares nothing"}}},
        CheckCase{"if_without_end_if", {"dim a%", "if a% = 1", "print", "end"}, {{3, "end_if"}}},
        CheckCase{"inner_end_if_is_not_the_outer",
                  {"dim a%", "if a% = 1", "if a% = 2", "end_if", "end"},
                  {{3, "end_if"}}},
        // The traps of the language: each finding says what velm does instead.
        CheckCase{"if_two_variables_without_then",
                  {"dim a%", "dim b%", "if a% = b%", "end_if", "end"},
                  {{4,
                    "needs \"then\" after it when it compares two variables: the statement has "
                    "no effect, so the block always runs"}}},
        CheckCase{"if_two_strings_without_then",
                  {"dim s$", "dim t$", "if s$ = t$", "end_if", "end"},
                  {{4, "block always runs"}}},
        CheckCase{"if_with_an_operator_it_lacks",
                  {"dim a%", "if a% <> 5", "end_if", "end"},
                  {{3, "\"<>\" is not one of =, > and <: the statement has no effect"}}},
        CheckCase{"if_of_no_variable", {"if x = 5", "end_if", "end"}, {{2, "block always runs"}}},
        CheckCase{"if_literal_of_two_words",
                  {"dim s$", "if s$ = \"two words\"", "end_if", "end"},
                  {{3, "s$ is compared with \"tw\""}}},
        CheckCase{"if_literal_without_quotes",
                  {"dim s$", "if s$ = yes", "end_if", "end"},
                  {{3, "s$ is compared with \"e\""}}},
        CheckCase{"let_with_an_operator_it_lacks",
                  {"dim a%", "dim b%", "let a% = b% * 2", "end"},
                  {{4,
                    "no operator \"*\" (a let adds or subtracts one value with + or -): the rest "
                    "of the line is ignored, and a% gets b%"}}},
        CheckCase{"let_with_two_sums",
                  {"dim a%", "let a% = 1 + 2 + 3", "end"},
                  {{3, "the rest of the line from \"+\" on is ignored, and a% gets 1 + 2"}}},
        CheckCase{"let_sum_without_operand",
                  {"dim a%", "let a% = 1 +", "end"},
                  {{3, "nothing follows \"+\": a% gets 1 alone"}}},
        CheckCase{"let_of_a_negated_variable",
                  {"dim a%", "dim b%", "let a% = -b%", "end"},
                  {{4,
                    "\"-b%\" is no number and no integer variable (a sign cannot stand before a "
                    "name), so a% gets 0"}}},
        CheckCase{"let_inc_of_a_variable",
                  {"dim a%", "dim b%", "let a% inc b%", "end"},
                  {{4,
                    "inc reads a number only, never a variable: \"b%\" counts as 0, so it adds "
                    "0"}}},
        CheckCase{"let_rnd_without_range",
                  {"dim b%", "let b% = rnd", "end"},
                  {{3, "rnd without a number: b% always gets 0"}}},
        CheckCase{"let_rnd_of_a_variable",
                  {"dim b%", "dim n%", "let b% = rnd n%", "end"},
                  {{4, "\"n%\" counts as 0, so b% always gets 0"}}},
        CheckCase{"let_with_a_wrong_word",
                  {"dim a%", "let a% + 1", "end"},
                  {{3, "must be =, inc or dec, so nothing happens"}}},
        CheckCase{"let_of_no_variable", {"let x = 5", "end"}, {{2, "nothing happens"}}},
        CheckCase{"string_let_of_text_and_more",
                  {"dim s$", "dim t$", "let s$ = \"Hi \" + t$", "end"},
                  {{4, "s$ gets \"Hi \", and \"+ t$\" after it is ignored"}}},
        CheckCase{"string_let_without_quotes",
                  {"dim s$", "let s$ = hello", "end"},
                  {{3, "s$ gets \"\": a text needs double quotes"}}},
        CheckCase{"string_let_of_two_variables",
                  {"dim s$", "dim t$", "dim u$", "let s$ = t$ + u$", "end"},
                  {{5, "s$ gets t$ alone"}}},
        CheckCase{"print_value_with_a_semicolon",
                  {"dim a%", "print a%;", "end"},
                  {{3, "print a%; writes the text \"a%;\", not the value of a%"}}},
        CheckCase{"print_of_two_words",
                  {"dim a%", "dim b%", "print a% b%", "end"},
                  {{4, "\"a%\" is written and the rest of the line is ignored"}}},
        CheckCase{"positioned_print_without_colour",
                  {"newwin 2,0,0,T", "print 10 20 \"hi\"", "end"},
                  {{3,
                    "the colour is the line's last word, \"\"hi\"\", which is no number: the "
                    "text is written in black"}}},
        CheckCase{"time_alone_in_a_graphics_window",
                  {"newwin 2,0,0,T", "print date$", "end"},
                  {{3, "written in black"}}},
        CheckCase{"positioned_print_of_a_plain_word",
                  {"newwin 1,0,0,T", "print 20 80 hi 2", "end"},
                  {{3,
                    "\"hi\" names no variable and the line has no quoted text, so print writes "
                    "its second word, \"20\", instead"}}},
        CheckCase{"newwin_of_variables",
                  {"dim a%", "newwin 0 a% 10 W", "end"},
                  {{3, "newwin reads a number only, never a variable: \"a%\" counts as 0"}}},
        CheckCase{"newwin_without_title",
                  {"newwin 0 10 10", "end"},
                  {{2, "title repeats the last word, \"10\""}}},
        CheckCase{"sleep_of_a_variable",
                  {"dim a%", "sleep a%", "end"},
                  {{3, "\"a%\" counts as 0, so it does not wait at all"}}},
        CheckCase{"circle_with_two_words",
                  {"circle 100 50", "end"},
                  {{2, "radius, colour and fill all repeat the last word, \"50\""}}},
        CheckCase{"sound_without_length",
                  {"sound 440", "end"},
                  {{2,
                    "length repeats the last word, \"440\", so it sounds for 440 ticks (24.2 "
                    "s)"}}},
        CheckCase{"colour_that_is_a_word",
                  {"line 0 0 100 50 b", "end"},
                  {{2,
                    "line: the colour \"b\" is no number and no integer variable, so it counts "
                    "as 0"}}},
        CheckCase{"shell_of_a_variable",
                  {"dim cmd$", "shell cmd$", "end"},
                  {{3, "the command is the text \"cmd$\""}}},
        CheckCase{"shell_of_two_words",
                  {"shell dir /w", "end"},
                  {{2, "\"dir\" runs and the rest of the line is ignored"}}},
        CheckCase{"ringtone_of_a_two_digit_length",
                  {"play.nokia 16c2", "end"},
                  {{2,
                    "in \"16c2\" only the first digit is the length, so it plays as \">L16<\", "
                    "which sets the default length and plays nothing"}}},
        CheckCase{
            "ringtone_with_two_digit_sharp", {"play.nokia 4c2 16#e2", "end"}, {{2, "\"16#e2\""}}},
        CheckCase{"second_window_cascades",
                  {"newwin 0 100 100 A", "newwin 0 100 100 B", "end"},
                  {{3,
                    "window 2 of the script: each open window moves a new one 50 pixels right "
                    "and down, so with the script's own windows open it stands at (150,150) "
                    "instead of (100,100)"}}},
        CheckCase{"third_window_cascades_to_the_edge",
                  {"newwin 0 0 0 A", "newwin 0 0 0 B", "newwin 0 300 300 C", "end"},
                  {{3, "stands at (50,50)"}, {4, "stands at (319,279) instead of (300,300)"}}},
        CheckCase{"runs_off_its_end",
                  {"newwin 0 10 10 W", "print \"hi\""},
                  {{3, "runs past its last line and halts there with its window open"}}},
        CheckCase{
            "runs_off_its_end_without_a_window", {"beep"}, {{2, "halts there, still loaded"}}},
        CheckCase{"label_with_a_trailing_blank",
                  {"again ", "goto again"},
                  {{2,
                    "meant as the label \"again\", but it ends in a blank, which is part of a "
                    "label line: \"goto again\" will not find it"},
                   {3, "(line 2 has a blank next to the word)"}}},
        CheckCase{"screen_other_than_13", {"screen 12", "end"}, {{2, "does nothing"}}},
        CheckCase{"wait_in_capitals", {"wait &H3DA,8", "end"}, {{2, "does nothing"}}},
        CheckCase{
            "newwin_off_the_screen", {"newwin 0,400,100,W", "end"}, {{2, "stands at (319,100)"}}},
        CheckCase{"newwin_negative", {"newwin 0,-5,10,W", "end"}, {{2, "stands at (0,10)"}}},
        CheckCase{"newwin_unknown_kind", {"newwin 3,0,0,W", "end"}, {{2, "kind 3"}}},
        CheckCase{"play_unknown_letter", {"play C Q D", "end"}, {{2, "skips \"Q\" (column 8)"}}},
        CheckCase{"play_length_out_of_range", {"play L99 C", "end"}, {{2, "skips \"L99\""}}},
        CheckCase{"play_note_that_does_not_exist", {"play E#", "end"}, {{2, "skips \"E#\""}}},
        CheckCase{"play_indented_keyword", {"  play C", "end"}, {{2, "skips \"y\" (column 6)"}}},
        CheckCase{"sound_too_low", {"sound 20,5", "end"}, {{2, "frequency 20"}}},
        CheckCase{"sound_negative_length", {"sound 440,-1", "end"}, {{2, "length -1"}}},
        CheckCase{"sound_repeats_its_last_token",
                  {"sound 30", "end"},
                  {{2, "length repeats the last word, \"30\""}, {2, "frequency 30"}}},
        CheckCase{"empty_line_in_the_middle", {"print", "", "end"}, {{3, "empty line halts"}}}),
    [](const ::testing::TestParamInfo<CheckCase>& param) { return std::string(param.param.name); });

// Each kind of variable has room for 15 names in a script. The 16th integer gets no place, so a
// later let on it must be reported like one on a name that was never declared.
TEST(ScriptCheck, SixteenthDimOfOneKindIsReportedOnceAndItsUseToo) {
  std::vector<std::string> lines{"rem Velm_file"};
  for (int i = 1; i <= 16; ++i) lines.push_back("dim v" + std::to_string(i) + "%");
  lines.push_back("dim v1%");  // declared again: no new variable
  lines.push_back("dim s$");   // the other kind has room
  lines.push_back("let v16% = 1");
  lines.push_back("end");
  const std::vector<CheckFinding> findings = CheckScriptLines(lines);
  ASSERT_EQ(findings.size(), 2u) << Listing(findings);
  EXPECT_EQ(findings[0].line, 17);
  EXPECT_NE(findings[0].message.find("a 16th integer variable (v16%)"), std::string::npos);
  EXPECT_EQ(findings[1].line, 20);
  EXPECT_NE(findings[1].message.find("variable not dimmed"), std::string::npos);
}

// The marker is matched with its letter case, and an apostrophe in front does not do the work of
// "rem ". Of the first lines tried in this file, "rem Velm_file" and a bare "Velm_file" are
// accepted.
TEST(ScriptCheck, NoMarkerMeansTheScriptWillNotLoad) {
  for (const char* first : {"rem velm_file", "'Velm_file", ""}) {
    const auto findings = CheckScriptLines({first, "end"});
    // Guards the findings[0] below. The count is left open, so further findings about the rest of
    // such a script do not fail the test.
    ASSERT_FALSE(findings.empty()) << first;
    EXPECT_EQ(findings[0].line, 1);
    EXPECT_NE(findings[0].message.find("will not load"), std::string::npos) << first;
  }
  EXPECT_TRUE(CheckScriptLines({"Velm_file", "end"}).empty()) << "the marker alone loads";
}

TEST(ScriptCheck, LinesPastTheKeptOnesAreNamedAndTheLastLineIsChecked) {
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
  // The goto comes first because findings follow line order. The other one is the notice about
  // dropped lines, whose wording the test above covers, so only the count is checked here.
  ASSERT_EQ(findings.size(), 2u) << Listing(findings);
  EXPECT_EQ(findings[0].line, 2);
  EXPECT_NE(findings[0].message.find("LABEL NOT FOUND"), std::string::npos);
}

TEST(ScriptCheck, LabelsMatchWholeLinesAndNeverTheMarkerLine) {
  // "top " is no label for "goto top": both lines say so.
  const auto blank = CheckScriptLines({"rem Velm_file", "goto top", "top ", "end"});
  ASSERT_EQ(blank.size(), 2u) << Listing(blank);
  EXPECT_NE(blank[0].message.find("LABEL NOT FOUND"), std::string::npos);
  EXPECT_NE(blank[1].message.find("\"goto top\" will not find it"), std::string::npos);
  // The bare marker is used on purpose: its text equals the goto's target exactly, so only its
  // place as the first line can rule it out. With "rem Velm_file" the texts would differ and the
  // case would prove nothing.
  const auto marker = CheckScriptLines({"Velm_file", "goto Velm_file"});
  ASSERT_EQ(marker.size(), 1u) << Listing(marker);
  EXPECT_EQ(marker[0].line, 2);
  EXPECT_NE(marker[0].message.find("LABEL NOT FOUND"), std::string::npos);
}

// The findings that name a run-time message are those the statement reader then writes.
class CheckAgreesWithTheRun : public testing::ScriptFixture {};

// Ties the checker's wording to the interpreter: the same lines are first checked, then run, and
// the message must appear both in a finding and on the screen. A message reworded on one side only
// fails here.
TEST_F(CheckAgreesWithTheRun, ReportedMessagesAreWhatTheScriptWrites) {
  struct Case {
    std::vector<std::string> lines;
    const char* message;
  };
  // Set once, before both cases, because what the script writes is read back from the screen's
  // text rows.
  pc_.vga.SetScreenMode(12);
  for (const Case& c : {Case{{"rem Velm_file", "goto top", "top "}, "LABEL NOT FOUND"},
                        Case{{"rem Velm_file", "dim n% ", "let n% = 2"}, "variable not dimmed"}}) {
    const auto findings = CheckScriptLines(c.lines);
    // Searches all findings instead of counting them, since these scripts earn others too: "top "
    // is also reported as a label with a trailing blank, and "dim n% " as declaring nothing.
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [&](const CheckFinding& f) {
      return f.message.find(c.message) != std::string::npos;
    })) << Listing(findings);
    // Loads the case into slot 1. Both scripts are three lines long, and the second needs its
    // third line to run before the message is due, hence the three steps.
    Fill(1, c.lines);
    Steps(3);
    std::string screen;
    // The rows are joined so that the test does not depend on which row the message lands on. The
    // two messages differ, so text still standing from the first case cannot satisfy the second.
    for (int row = 1; row <= 4; ++row) screen += pc_.vga.TextRow(row) + "\n";
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
  }
}

// For the checks that depend on a real file: its name, its folder, its line ends and whether it
// can be read. gtest builds the fixture anew for each test, so each one works with its own drive
// object and may reuse names such as bad.BAS.
class CheckFiles : public ::testing::Test {
 protected:
  CheckFiles() { drive_.WriteStandard(); }
  // Returns the host path, the form CheckScriptFile and RunCheck take, not a DOS path. The name
  // may include a folder, as "locked/a.BAS" does.
  std::filesystem::path Write(const std::string& name, const std::string& content) {
    drive_.Write(name, content);
    return drive_.Root() / name;
  }
  testing::FixtureDrive drive_;
};

// The content reads as three lines, "rem Velm_file", "print" and "end". Were "bogus" read, it
// would be reported as an unknown keyword. The string literal is split after \x1a because a hex
// escape takes all hex digits that follow, so the b of "bogus" would become part of it.
TEST_F(CheckFiles, LineEndsAreReadAsDosReadsThem) {
  // LF alone and CR alone end lines too; a Ctrl-Z ends the file.
  const auto path = Write("ends.BAS",
                          "rem Velm_file\nprint\rend\r\n\x1a"
                          "bogus\r\n");
  const CheckResult result = CheckScriptFile(path);
  // An unreadable file also has no findings, so readable is asserted first. Otherwise the
  // emptiness check could pass without a line having been read.
  ASSERT_TRUE(result.readable) << result.error;
  EXPECT_TRUE(result.findings.empty()) << Listing(result.findings);
}

// An empty file has no first line to hold the marker, yet it must give one ordinary finding and
// not fail to read. For notes.txt the content is a valid script, so the one finding can only come
// from the name.
TEST_F(CheckFiles, EmptyFileAndOtherExtensions) {
  const CheckResult empty = CheckScriptFile(Write("empty.BAS", ""));
  ASSERT_EQ(empty.findings.size(), 1u);
  EXPECT_NE(empty.findings[0].message.find("will not load"), std::string::npos);

  const CheckResult text = CheckScriptFile(Write("notes.txt", "rem Velm_file\r\nend\r\n"));
  ASSERT_EQ(text.findings.size(), 1u) << Listing(text.findings);
  EXPECT_NE(text.findings[0].message.find("NOTES.TXT does not end in BAS"), std::string::npos);
  // DOS names are capitals, so any letter case of .bas reaches the launcher as BAS.
  EXPECT_TRUE(CheckScriptFile(Write("mixed.Bas", "rem Velm_file\r\nend\r\n")).findings.empty());
}

// The exit status tells three outcomes apart: 0 for no findings, 1 for findings and 2 when a path
// cannot be read. Findings go to out and read failures to errors.
TEST_F(CheckFiles, ExitStatusesAndOutputOfTheCommand) {
  const auto clean = Write("clean.BAS", "rem Velm_file\r\nend\r\n");
  const auto bad = Write("bad.BAS", "rem Velm_file\r\nfoo\r\nend\r\n");
  std::ostringstream out;
  std::ostringstream errors;
  EXPECT_EQ(RunCheck({clean.string()}, out, errors), 0);
  EXPECT_EQ(out.str(), "");
  // out still holds the output of the run before, which was just shown to be empty, so the exact
  // comparison sees the text of this run alone.
  EXPECT_EQ(RunCheck({clean.string(), bad.string()}, out, errors), 1);
  EXPECT_EQ(out.str(),
            bad.string() + ":2: unknown keyword \"foo\": the line is ignored at run time\n");
  // Only out is cleared. errors keeps growing over the calls, which is enough here because its
  // text is searched, not compared as a whole.
  out.str("");
  const std::string missing = (drive_.Root() / "missing.BAS").string();
  // The unreadable path comes first to show that it does not stop the run. bad.BAS alone would
  // give 1, so the 2 also shows that a read failure outranks findings.
  EXPECT_EQ(RunCheck({missing, bad.string()}, out, errors), 2);
  EXPECT_NE(errors.str().find("cannot read " + missing), std::string::npos) << errors.str();
  EXPECT_NE(out.str().find("bad.BAS:2:"), std::string::npos) << "the other files are checked";
  EXPECT_EQ(RunCheck({drive_.Root().string()}, out, errors), 2) << "a folder is no script";
}

TEST_F(CheckFiles, AFolderThatCannotBeListedIsReportedAndTheOthersAreChecked) {
  // Permission bits do not hold root back: the folder would be listed after all and the expected
  // error would never come.
  if (::geteuid() == 0) GTEST_SKIP() << "root lists every folder";
  // Written before the permissions change, since afterwards nothing can be created in the folder.
  // The script itself is fine, so the error can come only from the folder.
  const auto hidden = Write("locked/a.BAS", "rem Velm_file\r\nend\r\n");
  const auto bad = Write("bad.BAS", "rem Velm_file\r\nfoo\r\nend\r\n");
  namespace fs = std::filesystem;
  // The folder can be entered (its file read by its host name) but not listed.
  fs::permissions(drive_.Root() / "locked", fs::perms::owner_exec, fs::perm_options::replace);
  std::ostringstream out;
  std::ostringstream errors;
  // The path in the locked folder is given twice, around the good one, so the failure is met both
  // before and after a file that can be checked.
  const int status = RunCheck({hidden.string(), bad.string(), hidden.string()}, out, errors);
  // Access is given back right after the run, before the expectations, so that whatever later
  // walks or deletes the drive's folders can list this one again.
  fs::permissions(drive_.Root() / "locked", fs::perms::owner_all, fs::perm_options::replace);
  EXPECT_EQ(status, 2);
  EXPECT_NE(errors.str().find("cannot read " + hidden.string() + ": velm cannot list its folder"),
            std::string::npos)
      << errors.str();
  EXPECT_NE(out.str().find("bad.BAS:2:"), std::string::npos) << "the other files are checked";
}

// The names share their beginning and are too long for DOS's eight letters plus extension, so each
// needs an alias of its own. All of them must still resolve to a name ending in BAS, although
// their extension is written in small letters.
TEST_F(CheckFiles, ManyFilesOfOneFolderEachUnderItsDosName) {
  // Long names get aliases that depend on the other names of the folder.
  std::vector<std::string> files;
  for (int i = 0; i < 30; ++i) {
    const std::string name = "a long script name " + std::to_string(i) + ".bas";
    files.push_back(Write(name, "rem Velm_file\r\nend\r\n").string());
  }
  // The one file that must be reported. It is added last, so files.back() names it in the expected
  // output, and it shows that names are still told apart after thirty aliases.
  files.push_back(Write("short.txt", "rem Velm_file\r\nend\r\n").string());
  std::ostringstream out;
  std::ostringstream errors;
  EXPECT_EQ(RunCheck(files, out, errors), 1);
  EXPECT_EQ(errors.str(), "");
  // Compared whole: any finding for one of the thirty long names would add a line and fail this.
  EXPECT_EQ(out.str(), files.back() +
                           ":1: the DOS name SHORT.TXT does not end in BAS: the launcher does "
                           "not load it as a script\n");
}

TEST_F(CheckFiles, OnlyTheKeptLinesAreHeldWhateverTheFileHolds) {
  // A file of many lines: the dropped ones are named, the last line is checked as the 61st.
  std::string text = "rem Velm_file\r\n";
  for (int i = 0; i < 200000; ++i) text += "\r\n";
  text += "goto nowhere\r\n";
  const CheckResult result = CheckScriptFile(Write("long.BAS", text));
  ASSERT_TRUE(result.readable) << result.error;
  // At least two, so that front() and back() are different findings. The exact number is left open
  // because the kept blank lines and the dropped range are reported too.
  ASSERT_GE(result.findings.size(), 2u) << Listing(result.findings);
  EXPECT_NE(result.findings.front().message.find("an empty line halts"), std::string::npos);
  EXPECT_EQ(result.findings.back().line, 200002);
  EXPECT_NE(result.findings.back().message.find("LABEL NOT FOUND"), std::string::npos);
}

// What is not a file is refused at once with the reason: a device or a pipe may give bytes for
// ever, and /dev/zero never a line end.
TEST_F(CheckFiles, WhatIsNotAFileIsRefusedAtOnceWithTheReason) {
  namespace fs = std::filesystem;
  // Opening a pipe for reading normally waits until some process opens it for writing, and none
  // does here. A check that opened the path before looking at its kind would hang the test, not
  // fail it.
  const fs::path pipe = drive_.Root() / "pipe.BAS";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", drive_.Root() / "zero.BAS");
  struct Case {
    std::string path;
    const char* why;
  };
  // The link is expected to give the same reason as its target: the kind is judged after following
  // links, so a .BAS name does not hide a device.
  const std::vector<Case> cases = {
      {"/dev/zero", "it is a device or a pipe, not a file"},
      {pipe.string(), "it is a device or a pipe, not a file"},
      {(drive_.Root() / "zero.BAS").string(), "it is a device or a pipe, not a file"},
      {(drive_.Root() / "missing.BAS").string(), "there is no such file"},
      {drive_.Root().string(), "it is a folder"},
  };
  for (const Case& c : cases) {
    // Lets the test run on a host without /dev/zero. The path is compared as well because
    // missing.BAS does not exist either and must stay in the list.
    if (!fs::exists(c.path) && c.path == "/dev/zero") continue;
    // New streams for each case, so that the error text can be compared in full, with its prefix
    // and line end, and out can be shown to stay empty.
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(RunCheck({c.path}, out, errors), 2) << c.path;
    EXPECT_EQ(errors.str(), "velm: cannot read " + c.path + ": " + c.why + "\n");
    EXPECT_EQ(out.str(), "");
  }
}

// A line longer than DOS keeps of a line is a finding: its first 32767 characters are what the
// script holds, the rest up to the line end is dropped, and the next line reads as usual.
TEST_F(CheckFiles, ALineLongerThanALineReadKeepsIsAFinding) {
  // Four less than the limit, for the "rem " put in front: kept is then exactly 32767 characters
  // and longer 32769. This tests both sides of the limit, and since the lines are comments, their
  // content causes no finding.
  const std::string most(Dos::kMaxLineLength - 4, 'x');
  const std::string kept = "rem " + most;           // 32767 characters: all kept
  const std::string longer = "rem " + most + "yz";  // two more
  std::string text = "rem Velm_file\r\n" + kept + "\r\n" + longer + "\r\nend\r\n";
  const CheckResult result = CheckScriptFile(Write("long.BAS", text));
  ASSERT_TRUE(result.readable) << result.error;
  ASSERT_EQ(result.findings.size(), 1u) << Listing(result.findings);
  EXPECT_EQ(result.findings[0].line, 3);
  EXPECT_EQ(result.findings[0].message,
            "the line holds more than 32767 characters: velm keeps its first 32767 and drops "
            "the rest");

  // A last line without any end, of 100 times the most, is read to the file's end.
  const CheckResult endless = CheckScriptFile(Write(
      "endless.BAS", "rem Velm_file\r\nend\r\nrem " + std::string(100 * Dos::kMaxLineLength, 'x')));
  // The last line is over three million characters long and has neither a line end nor a Ctrl-Z,
  // so the reader has to stop at the end of the file and still report the line under its number,
  // 3.
  ASSERT_TRUE(endless.readable) << endless.error;
  ASSERT_FALSE(endless.findings.empty());
  EXPECT_EQ(endless.findings[0].line, 3);
  EXPECT_NE(endless.findings[0].message.find("more than 32767"), std::string::npos);
}

// Every script velm ships checks clean; scripts added to the folders later are covered too.
TEST(ShippedScripts, AllCheckClean) {
  // VELM_SOURCE_DIR is set by the build, so the folders are found whatever directory the test is
  // started from.
  const std::filesystem::path root = std::filesystem::path(VELM_SOURCE_DIR) / "root";
  int checked = 0;
  for (const char* folder : {"desk", "system"}) {
    // Looks at the direct entries of each folder only: a script put into a subfolder is not
    // covered. If a folder does not exist, the iterator throws and the test fails.
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      std::string ext = entry.path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      // The extension was put into small letters first, so BOOT.BAS and boot.bas both count, as
      // they do for the launcher. Other files in these folders are passed over.
      if (ext != ".bas") continue;
      const CheckResult result = CheckScriptFile(entry.path());
      ASSERT_TRUE(result.readable) << result.error;
      std::string listing;
      for (const CheckFinding& f : result.findings) {
        listing += FormatFinding(entry.path().string(), f) + "\n";
      }
      // An EXPECT, so the loop goes on and one run lists the findings of all shipped scripts. Only
      // an unreadable file ends it early.
      EXPECT_TRUE(result.findings.empty()) << listing;
      ++checked;
    }
  }
  // Without this floor the test would pass with nothing checked, for instance if the scripts moved
  // elsewhere or the extension filter matched none. Lower the number when shipped scripts are
  // removed on purpose.
  EXPECT_GE(checked, 5) << "boot, saver and the desk demos";
}

}  // namespace
}  // namespace velm
