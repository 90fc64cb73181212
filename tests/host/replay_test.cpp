/*
 * Checks the text form of a replay in both directions: ParseReplay turns a script into timed
 * events or an error that names the line, and FormatReplayEvent turns an event back into a line.
 * The error cases are a table run through one parameterised test, while the round-trip tests
 * parse, format and compare the text. A successful parse is asserted before its events are
 * dereferenced, since a failed one gives none. Key names are also tested on their own, through
 * KeyFromName and KeyName.
 */
#include "host/replay.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace velm {
namespace {

TEST(Replay, ParsesEveryCommandWithAbsoluteAndRelativeTimes) {
  std::string error;
  // Fourteen lines give twelve events, because the comment and the blank line yield none. A time
  // with a plus counts from the event before it: +0.5 after 1.5 is 2, and +1 after the click at 2
  // is 3.
  const auto events = ParseReplay(
      "# a comment\n"
      "1.5 move 10 20\r\n"
      "+0.5 down left\n"
      "\n"
      "2 up left\n"
      "2 click right 5 6\n"
      "+1 key Escape\n"
      "3 key a\n"
      "3 key F12\n"
      "3 text hello, world\n"
      "4 shot a.png\n"
      "4 vram b.pgm\n"
      "4 state c.json\n"
      "5 quit",
      error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 12u);
  const auto& e = *events;
  EXPECT_EQ(e[0].kind, ReplayKind::Move);
  EXPECT_DOUBLE_EQ(e[0].time, 1.5);
  EXPECT_EQ(e[0].x, 10);
  EXPECT_EQ(e[0].y, 20);
  EXPECT_EQ(e[1].kind, ReplayKind::Down);
  EXPECT_DOUBLE_EQ(e[1].time, 2.0);
  EXPECT_EQ(e[1].button, 1);
  EXPECT_EQ(e[3].kind, ReplayKind::Click);
  EXPECT_EQ(e[3].button, 2);
  EXPECT_TRUE(e[3].hasPosition);
  EXPECT_DOUBLE_EQ(e[4].time, 3.0);
  EXPECT_EQ(e[4].text, "\x1b");
  EXPECT_EQ(e[5].text, "a");
  // The length is given because the key's first byte is zero, where a plain C string would end.
  EXPECT_EQ(e[6].text, std::string("\0\x86", 2));
  EXPECT_EQ(e[7].kind, ReplayKind::Text);
  EXPECT_EQ(e[7].text, "hello, world");
  EXPECT_EQ(e[8].kind, ReplayKind::Shot);
  EXPECT_EQ(e[8].text, "a.png");
  EXPECT_EQ(e[10].kind, ReplayKind::State);
  EXPECT_EQ(e[11].kind, ReplayKind::Quit);
  // Line numbers start at 1 and count the skipped lines too.
  EXPECT_EQ(e[11].line, 14);
}

struct BadLine {
  const char* text;
  const char* error;
};

class ReplayErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ReplayErrors, NameTheLine) {
  std::string error;
  EXPECT_FALSE(ParseReplay(std::string("1 move 1 1\n") + GetParam().text, error));
  EXPECT_EQ(error, GetParam().error);
}

// gtest wants unique test names of letters, digits and underscores, so the raw line cannot serve
// as one.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReplayErrors,
    ::testing::Values(BadLine{"x move 1 1", "line 2: bad time 'x'"},
                      BadLine{"0.5 move 1 1", "line 2: time goes backwards"},
                      BadLine{"2 jump", "line 2: unknown command 'jump'"},
                      BadLine{"2 move 1", "line 2: move takes X Y"},
                      BadLine{"2 move a b", "line 2: bad coordinates"},
                      BadLine{"2 down middle", "line 2: unknown button 'middle'"},
                      BadLine{"2 key Hyper", "line 2: unknown key 'Hyper'"},
                      BadLine{"2 shot", "line 2: shot takes a file name"},
                      BadLine{"2 quit now", "line 2: quit takes nothing"},
                      BadLine{"2", "line 2: expected a time and a command"},
                      BadLine{"-1 quit", "line 2: bad time '-1'"},
                      BadLine{"2 quit # no comment after an event", "line 2: quit takes nothing"}),
    [](const auto& testCase) { return ::velm::testing::CaseName(testCase.param.text); });

TEST(Replay, FormatReadsBackTheSameEvents) {
  std::string error;
  // Only text already in the formatter's own form, with absolute times and no comments, can come
  // back unchanged.
  const std::string text =
      "0.25 move 639 479\n1 down right\n1.05 up right\n2 key Up\n2 key Space\n2 key x\n"
      "3 text ab c\n4 click left 3 4\n9 quit\n";
  const auto events = ParseReplay(text, error);
  ASSERT_TRUE(events) << error;
  std::string again;
  for (const ReplayEvent& event : *events) again += FormatReplayEvent(event) + "\n";
  EXPECT_EQ(again, text);
}

// Text and keys beyond ASCII are UTF-8 in the file and code page 437 codes for the PC (what the
// code page lacks is dropped); Ctrl with a letter is a key of its own. Written back, they read
// the same.
TEST(Replay, TextAndKeysBeyondAsciiAreCodePage437AndReadBackTheSame) {
  std::string error;
  // The literal is split after the euro because a 5 right behind \xac would be read as part of the
  // hex escape.
  const std::string text =
      "1 text Gr\xc3\xbc\xc3\x9f \xe2\x82\xac"
      "5 \xc2\xa3\n"      // u diaeresis, sharp s, euro, pound
      "2 key \xc3\xab\n"  // e diaeresis
      "3 key Ctrl+Z\n"
      "4 key Ctrl+C\n";
  const auto events = ParseReplay(text, error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 4u);
  EXPECT_EQ((*events)[0].text, "Gr\x81\xe1 5 \x9c");
  EXPECT_EQ((*events)[1].text, "\x89");
  // Ctrl with a letter gives the letter's place in the alphabet: Z is 26, or 0x1a, and C is 3.
  EXPECT_EQ((*events)[2].text, "\x1a");
  EXPECT_EQ((*events)[3].text, "\x03");
  std::string again;
  for (const ReplayEvent& event : *events) again += FormatReplayEvent(event) + "\n";
  EXPECT_EQ(again,
            "1 text Gr\xc3\xbc\xc3\x9f 5 \xc2\xa3\n2 key \xc3\xab\n3 key Ctrl+Z\n4 key Ctrl+C\n");
  for (const char* bad : {"1 key \xe2\x82\xac\n", "1 key Ctrl+1\n", "1 key \xc3\xab\xc3\xab\n",
                          "1 text \xe2\x82\xac\n"}) {
    EXPECT_FALSE(ParseReplay(bad, error)) << bad;
  }
}

// Written back and read again, each event keeps its time and its text to the last byte.
TEST(Replay, LargeAndFineTimesAndATextEndingInCrReadBackTheSame) {
  std::string error;
  // Of the two CRs, one belongs to the line end and the other to the text. 1e98 is too small to
  // change 1e300 in a double, so the relative time comes out as exactly 1e300.
  const std::string text = "0.00001 text dir\r\r\n1e98 key Enter\n+1e300 quit\n";
  const auto events = ParseReplay(text, error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 3u);
  EXPECT_EQ((*events)[0].text, "dir\r");
  std::string again;
  for (const ReplayEvent& event : *events) again += FormatReplayEvent(event) + "\n";
  EXPECT_EQ(again, "1e-05 text dir\r\r\n1e+98 key Enter\n1e+300 quit\n");
  const auto reread = ParseReplay(again, error);
  ASSERT_TRUE(reread) << error;
  ASSERT_EQ(reread->size(), 3u);
  EXPECT_EQ((*reread)[0].time, 0.00001);
  EXPECT_EQ((*reread)[0].text, "dir\r");
  EXPECT_EQ((*reread)[1].time, 1e98);
  EXPECT_EQ((*reread)[2].time, 1e300);
}

TEST(Replay, ARelativeTimeThatOverflowsIsABadTime) {
  std::string error;
  // Each time is finite alone, but their sum, 2e308, is beyond the largest double.
  EXPECT_FALSE(ParseReplay("1e308 quit\n+1e308 quit\n", error));
  EXPECT_EQ(error, "line 2: bad time '+1e308'");
}

TEST(Replay, KeyNamesRoundTrip) {
  for (const char* name :
       {"Escape", "Enter",    "Tab",    "Backspace", "Up", "Down", "Left", "Right", "Home", "End",
        "PageUp", "PageDown", "Insert", "Delete",    "F1", "F10",  "F11",  "F12",   "q",    "7"}) {
    const auto key = KeyFromName(name);
    ASSERT_TRUE(key) << name;
    EXPECT_EQ(KeyName(*key), name);
  }
  EXPECT_EQ(*KeyFromName("Down"), std::string("\0P", 2));
  EXPECT_EQ(*KeyFromName("Enter"), "\r");
}

}  // namespace
}  // namespace velm
