// "print", "input" and "inkey$": console text in text windows, positioned text elsewhere, keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/font_text.h"
#include "host/headless_host.h"
#include "script/commands_fixture.h"

namespace velm::testing {
namespace {

// Checks text statements by comparing screen pixels. Mismatches draws the expected text on a
// second PC and uses those pixels as a stencil for the screen under test, so a result of 0 means
// that place, glyphs and colour agree. In windows of kind 0 and on the desktop, print and input
// follow the text cursor textX, textY, with 8 pixels to a character and 9 to a row; in the other
// kinds tested, print takes a position, a text and a colour. StepWithKey hands over one key per
// step, because input keeps its line current until Enter.
class TextTest : public CommandsFixture {
 protected:
  // Pixels of the cells of `text` drawn with DrawFontText at screen reference (sx, sy) that do
  // not show it: glyph pixels must have `colour`, the others `background`.
  int Mismatches(int sx, int sy, const std::string& text, int colour, int background = 0) {
    Pc reference;
    reference.SetScreenMode(12);
    Shell shell(reference);
    // Drawn in 15 on 0 whatever colour is expected, so a pixel of 15 marks the glyph, and colour
    // and background are applied when comparing.
    DrawFontText(shell, static_cast<int16_t>(sx), static_cast<int16_t>(sy), text, 15, 0);
    int wrong = 0;
    const int width = 8 * static_cast<int>(text.size());
    for (int y = sy; y < sy + 8; ++y) {
      // The cells start 7 pixels right of the reference point. For a window at 100 with textX 2
      // the reference is 98, so the first cell covers x 105 to 112.
      for (int x = sx + 7; x < sx + 7 + width; ++x) {
        const int want = reference.vga.ReadPixel(x, y) == 15 ? colour : background;
        wrong += Pixel(x, y) == want ? 0 : 1;
      }
    }
    return wrong;
  }

  // Console text at cursor (textX, textY) of window w lies at DrawFontText reference
  // (x + textX - 4, y + textY).
  int ConsoleMismatches(const WindowSlot& w, int textX, int textY, const std::string& text) {
    return Mismatches(w.x + textX - 4, w.y + textY, text, 15);
  }

  void SetTimeVariables() {
    shell_.SystemVariables.names[1] = "date$";
    shell_.SystemVariables.values[1] = "01-01-2000";
    shell_.SystemVariables.names[2] = "time$";
    shell_.SystemVariables.values[2] = "old";
    shell_.SystemVariables.count = 2;
  }

  // One statement of slot 1 with `key` as the key of the previous pass.
  void StepWithKey(const std::string& key) {
    // The key goes straight into lastKey, not through the keyboard buffer, so the test decides
    // which step sees it.
    shell_.lastKey = key;
    StepScript(shell_);
  }
};

// --- "print" in a text window ---------------------------------------------------------------

// The active window belongs to another running script: what this script prints goes to the
// desktop, as for a script without a window, and never into that window.
TEST_F(TextTest, PrintNeverWritesIntoAnotherScriptsWindow) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  // A loaded script in slot 2 owns the active window, so slot 1 has none and its output falls to
  // entry 0, the desktop. The line from 0, 0 to 50, 50 ends before the window at 100, 100.
  w.scriptSlot = 2;
  Fill(2, {"rem Velm_file other"});
  Run({"print \"WWWW\"", "line 0 0 50 50 15"});
  EXPECT_EQ(w.textY, 25);
  EXPECT_EQ(Count(100, 100, 420, 300, 15), 0) << "drawn into the other script's window";
  EXPECT_EQ(shell_.windows[0].textY, 9) << "printed on the desktop";
}

TEST_F(TextTest, PrintAloneMovesToTheNextRow) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  Run({"print"});
  EXPECT_EQ(w.textX, 2);
  EXPECT_EQ(w.textY, 34);
  EXPECT_EQ(Count(100, 100, 420, 300, 15), 0) << "nothing drawn";
}

TEST_F(TextTest, PrintQuotedTextAtTheCursorThenANewLine) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  Run({"print \"Hi, you\""});
  EXPECT_EQ(ConsoleMismatches(w, 2, 25, "Hi, you"), 0);
  EXPECT_GT(Count(105, 125, 160, 132, 15), 0);
  EXPECT_EQ(w.textX, 2);
  EXPECT_EQ(w.textY, 34);
  EXPECT_EQ(w.rightEdge, 420);
  EXPECT_EQ(w.bottomEdge, 300);
}

TEST_F(TextTest, SemicolonAfterTheQuoteKeepsTheRow) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  Run({"print \"ab\";", "print \"cd\""});
  EXPECT_EQ(ConsoleMismatches(w, 2, 25, "abcd"), 0);
  EXPECT_EQ(w.textY, 34);
}

TEST_F(TextTest, SemicolonGluedToAVariableNameIsPrintedLiterally) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  Run({"dim x%", "let x% = 5", "print x%;"});
  // x%; is one token and no variable has that name, so it is shown as it stands. Its 3 characters
  // move textX from 2 to 26.
  EXPECT_EQ(ConsoleMismatches(w, 2, 25, "x%;"), 0);
  EXPECT_EQ(w.textX, 26) << "the line ends in ';': no new line";
  EXPECT_EQ(w.textY, 25);
}

TEST_F(TextTest, OpeningQuoteWithoutClosingOnePrintsTokenTwo) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  Run({"print \"abc def"});
  EXPECT_EQ(ConsoleMismatches(w, 2, 25, "\"abc"), 0);
}

struct PrintedCase {
  std::string name;
  std::string line;
  std::string shown;
};

class PrintedText : public TextTest, public ::testing::WithParamInterface<PrintedCase> {};

TEST_P(PrintedText, TextOfThePrint) {
  const PrintedCase& c = GetParam();
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  // Eight lines prepare the variables before the print. r$ holds the name n%, so printing r$ looks
  // up twice and shows the integer.
  Run({"dim n%", "dim m%", "dim s$", "dim r$", "let n% = 42", "let m% = -7", "let s$ = \"held\"",
       "let r$ = \"n%\"", c.line});
  // The comparison spans as many cells as shown has characters. For an empty text that is none,
  // and the cursor checks below tell that the line was printed.
  EXPECT_EQ(ConsoleMismatches(w, 2, 25, c.shown), 0) << c.line;
  EXPECT_EQ(w.textX, 2);
  EXPECT_EQ(w.textY, 34);
}

// A positive number gets a leading blank, so 42 takes three cells and -7 two. The names returned
// by the lambda must be unique and made of letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Print, PrintedText,
    ::testing::Values(PrintedCase{"StringVariable", "print s$", "held"},
                      PrintedCase{"PositiveInteger", "print n%", " 42"},
                      PrintedCase{"NegativeInteger", "print m%", "-7"},
                      PrintedCase{"StringNamingAnInteger", "print r$", " 42"},
                      PrintedCase{"UndeclaredName", "print q%", "q%"},
                      PrintedCase{"Word", "print hello world", "hello"},
                      PrintedCase{"QuotedBlanksAndCommas", "print \" a, b \"", " a, b "},
                      PrintedCase{"QuotedKeywordIsText", "print \"prin\"", "prin"},
                      PrintedCase{"KeywordAsTokenTwoIsEmpty", "print print", ""},
                      PrintedCase{"IndentedAloneIsEmpty", "  print", ""},
                      PrintedCase{"IndentedQuoted", "   print \"in\"", "in"}),
    [](const ::testing::TestParamInfo<PrintedCase>& caseInfo) { return caseInfo.param.name; });

TEST_F(TextTest, LongTextWrapsAtTheRightEdge) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  // 39 characters fit a row of a 320-wide window: the 39th moves textX to 314 > 308.
  Run({"print \"" + std::string(39, 'a') + "bc\""});
  EXPECT_EQ(ConsoleMismatches(w, 2, 25, std::string(39, 'a')), 0);
  EXPECT_EQ(ConsoleMismatches(w, 2, 34, "bc"), 0);
  // 25, plus 9 for the wrap and 9 for the end of the line.
  EXPECT_EQ(w.textY, 43);
}

TEST_F(TextTest, RowsRunFrom25To187AndTheNextLineScrolls) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  std::vector<std::string> lines;
  for (int i = 0; i < 19; ++i) lines.push_back("print \"row" + std::to_string(i) + "\"");
  Fill(1, lines);
  shell_.ActiveWindow = 1;
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(w.textY, 25 + 9 * i);
    StepScript(shell_);
  }
  EXPECT_EQ(w.textY, 187) << "row 17 printed at 178, the cursor is on the last row";
  EXPECT_EQ(ConsoleMismatches(w, 2, 25, "row0"), 0);
  StepScript(shell_);  // row18 at 187, then the new line scrolls
  EXPECT_EQ(w.textY, 187);
  EXPECT_EQ(w.textX, 2);
  EXPECT_EQ(ConsoleMismatches(w, 2, 25, "row1"), 0) << "moved up one row";
  EXPECT_EQ(ConsoleMismatches(w, 2, 178, "row18"), 0);
  // The strip from 100 + 187 to the window's bottom less 4, and from 103 to 416 across: the same
  // area that ExpectScrolled expects to be cleared.
  EXPECT_EQ(Count(103, 287, 416, 296, 15), 0) << "the freed bottom row is clear";
}

// The scroll moves the whole text area up 9 pixels and clears the bottom strip; everything else
// stays. Checked pixel by pixel on a patterned screen.
void ExpectScrolled(const std::vector<uint8_t>& before, const Vga& vga, const WindowSlot& w) {
  // The text area lies inside the frame: for a window at 150, 120 of 320 x 200 it is x 153 to 466
  // and y 145 to 316.
  const int left = w.x + 3;
  const int right = w.x + w.width - 4;
  const int bottom = w.y + w.height - 4;
  int wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      int want = before[static_cast<size_t>(y * 640 + x)];
      if (x >= left && x <= right && y >= w.y + 25 && y <= bottom - 9) {
        // Row y + 9 of the old screen should now be at y. The last source row is bottom itself, so
        // nothing below the area is pulled in.
        want = before[static_cast<size_t>((y + 9) * 640 + x)];
      }
      // Has to follow the move: row bottom - 9 meets both conditions, and there the cleared colour
      // counts.
      if (x >= left && x <= right && y >= bottom - 9 && y <= bottom) want = 0;
      wrong += vga.ReadPixel(x, y) == want ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0);
}

void Pattern(Vga& vga) {
  for (int y = 0; y < 480; ++y) {
    // The product x * y makes the vertical change depend on x. Moving 9 rows changes the value by
    // 117 + 9x modulo 16, which is 0 in one column out of 16, so a missing or wrong scroll shows.
    for (int x = 0; x < 640; ++x) vga.DrawPixel(x, y, (x * 7 + y * 13 + x * y) % 16);
  }
}

TEST_F(TextTest, ScrollMovesTheTextAreaOfAWindowExactly) {
  WindowSlot& w = SetWindow(1, 0, 150, 120);
  Pattern(pc_.vga);
  const std::vector<uint8_t> before = pc_.vga.Pixels();
  // 187 is the last row, so the new line of an empty print would reach 196 and scrolls instead.
  w.textY = 187;
  Run({"print"});
  EXPECT_EQ(w.textY, 187);
  ExpectScrolled(before, pc_.vga, w);
}

TEST_F(TextTest, DesktopScrollDoesNotFitOneBufferAndIsMadeInStrips) {
  // Entry 0: 633 x 442 pixels of text area, far more than 32001 words in one piece.
  WindowSlot& w = shell_.windows[0];
  Pattern(pc_.vga);
  const std::vector<uint8_t> before = pc_.vga.Pixels();
  // 466 is the last row of entry 0: 479 - 4 - 9, just as 187 is 200 - 4 - 9 in a window.
  w.textY = 466;
  Run({"print"});
  EXPECT_EQ(w.textY, 466);
  EXPECT_EQ(w.rightEdge, 639);
  EXPECT_EQ(w.bottomEdge, 479);
  ExpectScrolled(before, pc_.vga, w);
}

TEST_F(TextTest, DesktopTextStartsAtTheScreenCorner) {
  Run({"print \"boot\""});
  // The desktop cursor starts at 0, 0, so the reference is 0 - 4 and the first cell begins at x 3.
  EXPECT_EQ(Mismatches(-4, 0, "boot", 15), 0);
  EXPECT_EQ(shell_.windows[0].textY, 9);
}

TEST_F(TextTest, ScrollShowsThePointerAgain) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  pc_.mouse.Reset();
  pc_.mouse.Show();
  w.textY = 187;
  Run({"print \"x\""});
  EXPECT_TRUE(pc_.mouse.Visible());
}

// --- "print" elsewhere ----------------------------------------------------------------------

TEST_F(TextTest, PositionedPrintUsesTheLastTokenAsColour) {
  WindowSlot& w = SetWindow(1, 2, 100, 100);
  Run({"print 10, 20, \"hello\", 14"});
  EXPECT_EQ(Mismatches(110, 120, "hello", 14), 0);
  EXPECT_EQ(w.textX, 0) << "the text cursor is not used";
  EXPECT_EQ(w.textY, 0);
}

TEST_F(TextTest, PositionedPrintWithoutColourDrawsInColourZero) {
  SetWindow(1, 2, 100, 100);
  // Colour 0 would not show on a black screen, so the area is painted 9 first. The background
  // expected is 9 too: the text is drawn without filling its cells.
  pc_.vga.FillBox(100, 100, 420, 300, 9);
  Run({"print 10, 20, \"hello\""});
  EXPECT_EQ(Mismatches(110, 120, "hello", 0, 9), 0);
}

TEST_F(TextTest, PositionedPrintOfTimeDrawsTheCurrentTime) {
  SetWindow(1, 2, 100, 100);
  SetTimeVariables();
  Run({"print 10, 20, time$, 12"});
  const std::string now = pc_.clock.TimeString();
  EXPECT_EQ(shell_.SystemVariables.values[2], now);
  EXPECT_EQ(Mismatches(110, 120, now, 12), 0);
}

TEST_F(TextTest, PositionedPrintOfDateStoresTheTimeAndDrawsTheDate) {
  SetWindow(1, 2, 100, 100);
  SetTimeVariables();
  Run({"print 0, 0, date$, 3"});
  EXPECT_EQ(shell_.SystemVariables.values[2], pc_.clock.TimeString());
  EXPECT_EQ(Mismatches(100, 100, "01-01-2000", 3), 0);
}

TEST_F(TextTest, PositionedPrintOfAWordThatNamesNothingDrawsTokenTwo) {
  SetWindow(1, 1, 100, 100);
  Run({"print 10, 20, hello, 14"});
  EXPECT_EQ(Mismatches(110, 120, "10", 14, 0), 0);
}

TEST_F(TextTest, PositionedPrintOfVariables) {
  SetWindow(1, 2, 100, 100);
  Run({"dim n%", "dim s$", "dim c%", "let n% = 5", "let s$ = \"word\"", "let c% = 11",
       "print 10, 20, n%, 13", "print 10, 40, s$, 13", "print 10, 60, \"q\", c%"});
  EXPECT_EQ(Mismatches(110, 120, " 5", 13), 0);
  EXPECT_EQ(Mismatches(110, 140, "word", 13), 0);
  EXPECT_EQ(Mismatches(110, 160, "q", 11), 0);
}

TEST_F(TextTest, PositionedPrintIsClampedToTheWindow) {
  SetWindow(1, 2, 100, 100);
  Run({"print 300, -30, \"z\", 4"});
  EXPECT_EQ(Mismatches(400, 100, "z", 4), 0);
}

// What runs past the window's rectangle is not drawn: it would stay on the desktop when the
// window moves or closes. The position is clamped to x 320, where the text starts outside.
TEST_F(TextTest, PositionedPrintStaysInsideTheWindow) {
  SetWindow(1, 2, 100, 100);
  // The first text's cells start at 100 + 310 + 7 = 417, so 4 columns up to the edge at 420 are
  // visible. The second is clamped to 320, where its cell starts at 427, outside.
  Run({"print 310, 50, \"zzzz\", 4", "print 900, 60, \"z\", 4"});
  EXPECT_EQ(Count(421, 150, 460, 170, 4), 0) << "text right of the window";
  EXPECT_GT(Count(417, 150, 420, 170, 4), 0) << "the part inside is drawn";
}

TEST_F(TextTest, PositionedPrintInAWindowOfAnotherKind) {
  SetWindow(1, 7, 100, 100);
  Run({"print 1, 2, \"k\", 6"});
  EXPECT_EQ(Mismatches(101, 102, "k", 6), 0);
}

// An "input" that ended on the last text row leaves the cursor below it; the next "print"
// scrolls before its first character, which is not lost on the frame.
TEST_F(TextTest, PrintAfterAnInputOnTheLastRowKeepsItsFirstCharacter) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  w.textY = 196;  // where Enter left it after row 187
  // 196 scrolls back to 187 before the text is drawn; the new line after it scrolls again, which
  // leaves ab at 178.
  Run({"print \"ab\""});
  EXPECT_EQ(ConsoleMismatches(w, 2, 178, "ab"), 0) << "the line, scrolled up once more";
  EXPECT_EQ(Count(100, 301, 420, 320, 15), 0) << "nothing below the window";
}

// --- "input" --------------------------------------------------------------------------------

TEST_F(TextTest, InputShowsThePromptAndCollectsKeysUntilEnter) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  Fill(1, {"dim n$", "let n$ = \"old\"", "input \"Name\" n$", "dim after%"});
  shell_.ActiveWindow = 1;
  Steps(2);
  // The first step of the input clears the variable, prints the prompt followed by " ?" and marks
  // the input active. "Name ?" is 6 characters, so textX becomes 2 + 48 = 50.
  StepWithKey("");
  EXPECT_EQ(Slot(1).inputActive, 1);
  EXPECT_EQ(StrVar(1, "n$"), "");
  EXPECT_EQ(Slot(1).programCounter, 2) << "the line stays current";
  EXPECT_EQ(ConsoleMismatches(w, 2, 25, "Name ?"), 0);
  EXPECT_EQ(w.textX, 50);
  EXPECT_EQ(w.cursorShown, 1) << "the first pass blinks: blinkTime was long ago";
  EXPECT_EQ(ConsoleMismatches(w, 50, 25, "_"), 0);

  StepWithKey("A");
  EXPECT_EQ(StrVar(1, "n$"), "A");
  EXPECT_EQ(shell_.lastKey, "");
  EXPECT_EQ(w.textX, 58);
  StepWithKey("\b");
  EXPECT_EQ(StrVar(1, "n$"), "A\b") << "Backspace is appended like any key";
  EXPECT_EQ(Slot(1).programCounter, 2);
  StepWithKey("\r");
  EXPECT_EQ(Slot(1).inputActive, 0);
  EXPECT_EQ(Slot(1).programCounter, 3);
  EXPECT_EQ(w.textX, 2);
  EXPECT_EQ(w.textY, 34);
  EXPECT_EQ(StrVar(1, "n$"), "A\b");
}

TEST_F(TextTest, InputCursorBlinksEveryHalfSecond) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  Fill(1, {"input \"Q\" a$"});
  shell_.ActiveWindow = 1;
  StepWithKey("");
  ASSERT_EQ(w.cursorShown, 1);
  const int x = 2 + 8 * 3;  // "Q ?"
  EXPECT_EQ(ConsoleMismatches(w, x, 25, "_"), 0);
  pc_.clock.Advance(0.3);
  StepWithKey("");
  EXPECT_EQ(w.cursorShown, 1) << "not yet half a second";
  // 0.3 + 0.3 s exceeds the half second. The cursor is erased and blinkTime takes the present
  // time, so the next change is due half a second from here.
  pc_.clock.Advance(0.3);
  StepWithKey("");
  EXPECT_EQ(w.cursorShown, 0);
  EXPECT_EQ(Count(w.x + x + 3, w.y + 25, w.x + x + 10, w.y + 32, 15), 0) << "erased";
  EXPECT_FLOAT_EQ(w.blinkTime, pc_.TimerSeconds());
  pc_.clock.Advance(0.6);
  StepWithKey("");
  EXPECT_EQ(w.cursorShown, 1);
}

TEST_F(TextTest, InputIntoAnIntegerAppendsDigits) {
  SetWindow(1, 0, 100, 100);
  Fill(1, {"dim v%", "let v% = 9", "input v%"});
  shell_.ActiveWindow = 1;
  Steps(2);
  StepWithKey("");
  EXPECT_EQ(IntVar(1, "v%"), 0) << "set to 0 with the prompt";
  // A digit is added as value * 10 + digit: 0, 1, 12. The x is passed over and does not end the
  // input.
  for (const char* key : {"1", "x", "2"}) StepWithKey(key);
  StepWithKey("\r");
  EXPECT_EQ(IntVar(1, "v%"), 12);
  EXPECT_EQ(Slot(1).programCounter, 3);
}

TEST_F(TextTest, InputPromptOfTheKeywordAloneIsOnlyTheQuestionMark) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  Fill(1, {"input"});
  shell_.ActiveWindow = 1;
  StepWithKey("");
  EXPECT_EQ(ConsoleMismatches(w, 2, 25, " ?"), 0);
}

TEST_F(TextTest, InputPromptLooksUpNoVariables) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  Fill(1, {"dim p$", "let p$ = \"value\"", "input p$"});
  shell_.ActiveWindow = 1;
  Steps(2);
  StepWithKey("");
  EXPECT_EQ(ConsoleMismatches(w, 2, 25, "p$ ?"), 0);
}

TEST_F(TextTest, InputIgnoresADigitThatWouldLeaveTheIntegerRange) {
  SetWindow(1, 0, 100, 100);
  Fill(1, {"dim v%", "input v%"});
  shell_.ActiveWindow = 1;
  Steps(1);
  StepWithKey("");
  // The value grows 3, 32, 327, 3276. The 8 would make 32768, one past the int16_t range, and is
  // dropped, while a later 7 gives exactly 32767.
  for (const char* key : {"3", "2", "7", "6", "8"}) StepWithKey(key);
  EXPECT_EQ(IntVar(1, "v%"), 3276) << "32768 does not fit";
  StepWithKey("7");
  EXPECT_EQ(IntVar(1, "v%"), 32767);
  StepWithKey("0");
  EXPECT_EQ(IntVar(1, "v%"), 32767);
}

TEST_F(TextTest, InputPausesTheShellAfterEachKey) {
  SetWindow(1, 0, 100, 100);
  Fill(1, {"input s$"});
  shell_.ActiveWindow = 1;
  StepWithKey("");
  const double before = pc_.clock.Elapsed();
  StepWithKey("k");
  EXPECT_GT(pc_.clock.Elapsed() - before, 0.4);
  EXPECT_LT(pc_.clock.Elapsed() - before, 0.5);
}

TEST_F(TextTest, InputInAnotherKindShowsNoPromptAndKeepsTheValue) {
  WindowSlot& w = SetWindow(1, 2, 100, 100);
  w.textX = 30;
  w.textY = 40;
  Fill(1, {"dim v%", "let v% = -5", "input \"Ask\" v%"});
  shell_.ActiveWindow = 1;
  Steps(2);
  StepWithKey("");
  EXPECT_EQ(Slot(1).inputActive, 0);
  EXPECT_EQ(IntVar(1, "v%"), -5);
  EXPECT_EQ(w.textX, 30) << "no prompt";
  StepWithKey("3");
  // Digits extend the existing value away from zero: -5 and 3 give -53.
  EXPECT_EQ(IntVar(1, "v%"), -53);
  StepWithKey("\r");
  EXPECT_EQ(Slot(1).programCounter, 3);
}

TEST(InputAtMidnight, ThePauseAndTheBlinkSurviveMidnight) {
  PcOptions options;
  // The first blink falls 0.2 s before midnight and the pause after the key takes more than 0.4 s,
  // so midnight passes during the pause. From there the timer counts from 0 again.
  options.startSeconds = 86399.8;
  Pc pc(options);
  pc.SetScreenMode(12);
  Shell shell(pc);
  WindowSlot& w = shell.windows[1];
  w.x = 100;
  w.y = 100;
  w.width = 320;
  w.height = 200;
  w.textX = 2;
  w.textY = 25;
  w.scriptSlot = 1;
  shell.WindowCount = 1;
  shell.ActiveWindow = 1;
  ScriptSlot& slot = shell.scripts[1];
  slot.lines.Set(0, "input s$");
  slot.lineCount = 1;
  shell.CurrentSlot = 1;
  // A pause that misses midnight fails the test when the host's limit, ten virtual seconds in,
  // is passed, instead of waiting for ever.
  HeadlessHost bound({}, 10.0);
  pc.host = &bound;
  StepScript(shell);
  ASSERT_EQ(w.cursorShown, 1);
  const double before = pc.clock.Elapsed();
  shell.lastKey = "k";
  EXPECT_NO_THROW(StepScript(shell));
  EXPECT_LT(pc.clock.Elapsed() - before, 0.5) << "the pause ends after midnight";
  ASSERT_LT(pc.TimerSeconds(), 1.0f) << "midnight has passed";
  pc.clock.Advance(0.3);
  StepScript(shell);
  EXPECT_EQ(w.cursorShown, 0) << "half a second since the blink before midnight";
  // bound is declared after pc and destroyed before it, so the pointer is taken back first.
  pc.host = nullptr;
}

// --- "inkey$" -------------------------------------------------------------------------------

struct KeyCase {
  std::string name;
  std::string key;
  // What k% must hold: the digit's value for a digit key, 0 for the other keys.
  int16_t number;
};

class InkeyKeys : public TextTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(InkeyKeys, StoresTheLastKey) {
  const KeyCase& c = GetParam();
  Fill(1, {"dim k$", "dim k%", "inkey$ k$", "inkey$ k%"});
  Steps(2);
  shell_.lastKey = c.key;
  // Both inkey$ lines see the same key, because reading leaves lastKey in place; input, by
  // contrast, empties it.
  Steps(2);
  EXPECT_EQ(StrVar(1, "k$"), c.key);
  EXPECT_EQ(IntVar(1, "k%"), c.number);
  EXPECT_EQ(shell_.lastKey, c.key) << "left for later statements";
}

// The extended key is a zero character followed by H. The length 2 is given because a string built
// from the pointer alone would end at the zero and equal the None case.
INSTANTIATE_TEST_SUITE_P(
    Inkey, InkeyKeys,
    ::testing::Values(KeyCase{"Digit", "7", 7}, KeyCase{"Letter", "A", 0}, KeyCase{"None", "", 0},
                      KeyCase{"Extended", std::string("\0H", 2), 0}, KeyCase{"Enter", "\r", 0}),
    [](const ::testing::TestParamInfo<KeyCase>& caseInfo) { return caseInfo.param.name; });

TEST_F(TextTest, LocateDoesNothing) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  Run({"locate 5, 5"});
  EXPECT_EQ(w.textX, 2);
  EXPECT_EQ(w.textY, 25);
}

TEST_F(TextTest, TextCommandsWithActiveWindowOutsideTheTableDoNothing) {
  for (int16_t active : {-1, 6}) {
    shell_.ActiveWindow = active;
    Fill(1, {"print \"x\"", "input \"y\" a$", "dim k$", "inkey$ k$"});
    shell_.ActiveWindow = active;
    // The input ends in one step here instead of waiting for Enter, so four steps reach the end of
    // the script.
    Steps(4);
    EXPECT_EQ(Count(0, 0, 639, 479, 15), 0) << active;
    EXPECT_EQ(Slot(1).programCounter, 4) << active;
  }
}

}  // namespace
}  // namespace velm::testing
