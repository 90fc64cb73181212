// "circle", "point", "pset", "line", "cls" and "wait" in the active window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/commands_fixture.h"
#include "shell/mouse_access.h"

namespace velm::testing {
namespace {

// Runs drawing statements through the script interpreter and checks the pixels they leave on the
// emulated screen. Coordinates in a script count from the active window's corner, while Pixel and
// Count take screen positions, so window (10, 20) in a window at (100, 100) is read at (110, 120).
// The window's width and height are themselves valid coordinates: a 320 x 200 window covers 321 x
// 201 pixels. Tests that set no window draw on the desktop, entry 0 of the window table.
class DrawingTest : public CommandsFixture {};

TEST_F(DrawingTest, CircleWithTwoTokensIsAWhiteFilledDiscOfRadiusFifty) {
  // Tokens 4, 5 and 6 repeat 50: radius 50, colour 50 clamped to 15, fill 50.
  Run({"circle 100,50"});
  EXPECT_EQ(Pixel(100, 50), 15) << "filled";
  EXPECT_EQ(Pixel(150, 50), 15);
  // The centre's y of 50 equals the radius, the smallest y that is not pushed inward, so the disc
  // just touches the top of the screen.
  EXPECT_EQ(Pixel(100, 0), 15);
  EXPECT_EQ(Pixel(100, 100), 15);
  EXPECT_EQ(Pixel(151, 50), 0);
  EXPECT_EQ(Pixel(49, 50), 0);
}

TEST_F(DrawingTest, CircleCentreIsPushedInwardByTheRadius) {
  SetWindow(1, 2, 100, 100);
  Run({"circle 5, 5, 30, 4, 0"});
  // Drawn at window (30, 30), outline only.
  EXPECT_EQ(Pixel(160, 130), 4);
  // The pushed circle touches the window's left and top edges exactly: 100 + 30 - 30 = 100.
  EXPECT_EQ(Pixel(100, 130), 4);
  EXPECT_EQ(Pixel(130, 100), 4);
  EXPECT_EQ(Pixel(130, 130), 0) << "no fill";
}

// When the radius is more than half the height the two limits for y cross, at least 150 and at
// most 50, and the upper one wins. The x of 160 lies between 150 and 320 - 150 = 170 and stays.
TEST_F(DrawingTest, CircleCentreIsClampedWithTheRadiusBeforeTheRadiusIsCut) {
  SetWindow(1, 2, 200, 150);
  Run({"circle 160, 100, 150, 4, 0"});
  // Radius 150 pushes y to 200 - 150 = 50; then the radius becomes 100: circle at (360, 200).
  EXPECT_EQ(Pixel(460, 200), 4);
  EXPECT_EQ(Pixel(260, 200), 4);
  // This point is above the window's top edge at 150: the circle is not clipped to its window.
  EXPECT_EQ(Pixel(360, 100), 4);
  EXPECT_EQ(Pixel(360, 300), 4);
  EXPECT_EQ(Pixel(360, 250), 0) << "a circle at window y 100 would pass here";
}

TEST_F(DrawingTest, CircleRadiusIsCutToHalfTheHeightRoundedToEven) {
  // The desktop: y is pushed to 479 - 300 = 179; then 479 / 2 = 239.5 rounds to 240.
  Run({"circle 320, 240, 300, 2, 0"});
  // The sides lie at 320 + 240 and 320 - 240; a radius cut to 239 would light 559 instead. The top
  // would be at 179 - 240, off the screen.
  EXPECT_EQ(Pixel(560, 179), 2);
  EXPECT_EQ(Pixel(80, 179), 2);
  EXPECT_EQ(Pixel(559, 179), 0);
  EXPECT_EQ(Pixel(561, 179), 0);
}

TEST_F(DrawingTest, CircleTakesItsArgumentsFromIntegerVariables) {
  SetWindow(1, 2, 100, 100);
  // Blanks separate the arguments here, where other tests use commas; both split the line into the
  // same tokens.
  Run({"dim cx%", "dim cy%", "dim r%", "dim c%", "dim f%", "let cx% = 100", "let cy% = 80",
       "let r% = 20", "let c% = 9", "let f% = 1", "circle cx% cy% r% c% f%"});
  EXPECT_EQ(Pixel(200, 180), 9) << "filled centre";
  EXPECT_EQ(Pixel(220, 180), 9);
  EXPECT_EQ(Pixel(221, 180), 0);
}

TEST_F(DrawingTest, CircleColourAndRadiusBelowZeroBecomeZero) {
  SetWindow(1, 2, 100, 100);
  // The ground is painted in colour 6 first, since a dot of colour 0 would not show on a black
  // screen.
  pc_.vga.FillBox(100, 100, 420, 300, 6);
  Run({"circle 50, 50, -5, -3, 0"});
  // Radius 0 sets the centre; colour 0.
  EXPECT_EQ(Pixel(150, 150), 0);
  EXPECT_EQ(Pixel(151, 150), 6);
}

TEST_F(DrawingTest, FilledCircleStopsAtItsOwnColourOnly) {
  SetWindow(1, 2, 100, 100);
  // The line passes through the centre (260, 180), where the disc is filled from, so a fill that
  // halted at a colour other than its own would not get beyond it.
  pc_.vga.DrawLine(100, 180, 420, 180, 3);  // another colour crosses the disc
  Run({"circle 160, 80, 40, 12, 1"});
  EXPECT_EQ(Pixel(260, 180), 12) << "the fill goes over other colours";
  EXPECT_EQ(Pixel(260, 215), 12);
  EXPECT_EQ(Pixel(100, 180), 3) << "outside stays";
  EXPECT_EQ(Pixel(310, 180), 3);
}

struct LineCase {
  std::string name;
  std::string line;
  // With both flags false the case expects a plain diagonal line.
  bool outline;  // the box's inside stays
  bool filled;
};

class LineStyles : public DrawingTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineStyles, StyleChoosesLineBoxOrFilledBox) {
  const LineCase& c = GetParam();
  SetWindow(1, 2, 100, 100);
  // The two strings are set in every case, though just the cases that name s$ or t$ as the style
  // read them.
  Run({"dim s$", "dim t$", "let s$ = \"bf\"", "let t$ = \"b\"", c.line});
  // From window (10, 10) to (60, 40) in colour 5.
  const bool box = c.outline || c.filled;
  EXPECT_EQ(Pixel(160, 110), box ? 5 : 0) << "top right corner";
  EXPECT_EQ(Pixel(110, 140), box ? 5 : 0) << "bottom left corner";
  // At window x 50 the diagonal is at y 10 + 40 * 30 / 50 = 34, so window (50, 15) is lit by a
  // filled box alone.
  EXPECT_EQ(Pixel(150, 115), c.filled ? 5 : 0) << "inside, off the diagonal";
  EXPECT_EQ(Pixel(135, 125), c.outline ? 0 : 5) << "the diagonal's middle, inside a filled box";
  EXPECT_EQ(Pixel(110, 110), 5);
  EXPECT_EQ(Pixel(160, 140), 5);
}

// Case does not matter in "b" and "bf", and a string variable may supply either. Another word, or
// an undeclared variable, falls back to a line.
INSTANTIATE_TEST_SUITE_P(
    Line, LineStyles,
    ::testing::Values(LineCase{"SmallB", "line 10,10,60,40,5,b", true, false},
                      LineCase{"CapitalB", "line 10,10,60,40,5,B", true, false},
                      LineCase{"bf", "line 10,10,60,40,5,bf", false, true},
                      LineCase{"BF", "line 10,10,60,40,5,BF", false, true},
                      LineCase{"bF", "line 10,10,60,40,5,bF", false, true},
                      LineCase{"Bf", "line 10,10,60,40,5,Bf", false, true},
                      LineCase{"OtherWordIsALine", "line 10,10,60,40,5,box", false, false},
                      LineCase{"NoStyleIsALine", "line 10,10,60,40,5", false, false},
                      LineCase{"StringVariableBf", "line 10,10,60,40,5,s$", false, true},
                      LineCase{"StringVariableB", "line 10,10,60,40,5,t$", true, false},
                      LineCase{"UndeclaredVariableIsALine", "line 10,10,60,40,5,u$", false, false}),
    [](const ::testing::TestParamInfo<LineCase>& caseInfo) { return caseInfo.param.name; });

// The last token serves twice: as the colour, where "b" reads as 0, and as the style, where it
// asks for a box.
TEST_F(DrawingTest, LineWithStyleAsColourTokenDrawsABoxInColourZero) {
  SetWindow(1, 2, 100, 100);
  pc_.vga.FillBox(100, 100, 420, 300, 9);
  Run({"line 0, 0, 100, 50, b"});
  EXPECT_EQ(Pixel(100, 100), 0);
  EXPECT_EQ(Pixel(200, 150), 0);
  EXPECT_EQ(Pixel(200, 100), 0);
  EXPECT_EQ(Pixel(150, 125), 9) << "an outline";
  // The box is 101 x 51 pixels: two full rows of 101 and two columns of 51 less the corners
  // already counted, 49 each.
  EXPECT_EQ(Count(100, 100, 200, 150, 0), 2 * 101 + 2 * 49);
}

// The end point is moved, not the line clipped: clipping would keep the slope and leave the
// window's bottom near x 267, short of the corner.
TEST_F(DrawingTest, LineEndIsClampedToTheWindow) {
  SetWindow(1, 2, 100, 100);
  Run({"line 0, 0, 400, 300, 7"});
  EXPECT_EQ(Pixel(420, 300), 7) << "window (320, 200)";
  EXPECT_EQ(Pixel(421, 300), 0);
  EXPECT_EQ(Pixel(100, 100), 7);
}

TEST_F(DrawingTest, LineNegativeStartIsClampedToZero) {
  SetWindow(1, 2, 100, 100);
  Run({"line -50, -50, 20, 0, 7"});
  // Without the clamp the line would rise to window y 0 only near x 20, and this corner would stay
  // dark.
  EXPECT_EQ(Pixel(100, 100), 7);
  EXPECT_EQ(Pixel(120, 100), 7);
  EXPECT_EQ(Pixel(99, 100), 0);
}

TEST_F(DrawingTest, LineColourIsClamped) {
  SetWindow(1, 2, 100, 100);
  Run({"line 0, 0, 10, 0, 99", "line 0, 5, 10, 5, -4"});
  EXPECT_EQ(Pixel(105, 100), 15);
  // The first black line was drawn on black and cannot be seen, so its row is painted in colour 3
  // and the statement run again.
  pc_.vga.FillBox(100, 105, 110, 105, 3);
  Run({"line 0, 5, 10, 5, -4"});
  EXPECT_EQ(Pixel(105, 105), 0);
}

struct ClsCase {
  std::string name;
  int16_t kind;
  int cleared;  // colour of the cleared area, -1 none
  bool whole;   // the whole rectangle, frame included
};

class ClsKinds : public DrawingTest, public ::testing::WithParamInterface<ClsCase> {};

TEST_P(ClsKinds, ClearsByKind) {
  const ClsCase& c = GetParam();
  SetWindow(1, c.kind, 100, 100);
  // The paint reaches ten pixels past the window on each side, so that clearing too much shows as
  // well as clearing too little.
  pc_.vga.FillBox(90, 90, 430, 310, 9);
  Run({"cls"});
  if (c.cleared < 0) {
    EXPECT_EQ(Count(90, 90, 430, 310, 9), Area(90, 90, 430, 310));
    return;
  }
  if (c.whole) {
    EXPECT_EQ(Count(100, 100, 420, 300, c.cleared), Area(100, 100, 420, 300));
  } else {
    // The area the window's text is written in, from its first text row; none of the frame.
    EXPECT_EQ(Count(104, 124, 416, 296, c.cleared), Area(104, 124, 416, 296));
    EXPECT_EQ(Pixel(103, 200), 9);
    EXPECT_EQ(Pixel(417, 200), 9);
    EXPECT_EQ(Pixel(200, 123), 9);
    EXPECT_EQ(Pixel(200, 297), 9);
  }
  EXPECT_EQ(Pixel(99, 200), 9);
  EXPECT_EQ(Pixel(421, 200), 9);
  EXPECT_EQ(Pixel(200, 99), 9);
  EXPECT_EQ(Pixel(200, 301), 9);
}

// Kinds 0 and 1 clear the text area, to 0 and to 7, and kind 2 the whole window. Other kinds,
// negative ones included, leave the screen as it was.
INSTANTIATE_TEST_SUITE_P(
    Cls, ClsKinds,
    ::testing::Values(ClsCase{"Text", 0, 0, false}, ClsCase{"Grey", 1, 7, false},
                      ClsCase{"Graphics", 2, 0, true}, ClsCase{"OtherKind", 3, -1, false},
                      ClsCase{"NegativeKind", -1, -1, false}),
    [](const ::testing::TestParamInfo<ClsCase>& caseInfo) { return caseInfo.param.name; });

// "cls" clears all of a text row, its top pixel row included.
TEST_F(DrawingTest, ClsClearsTheWholeFirstTextRow) {
  // The cleared area starts at window y 24, one above the 25 at which the text cursor starts.
  SetWindow(1, 0, 100, 100);
  Run({"print \"WWWW\"", "cls"});
  EXPECT_EQ(Count(100, 100, 420, 300, 15), 0);
}

// Clearing does not send the cursor back to its starting place at (2, 25).
TEST_F(DrawingTest, ClsLeavesTheTextCursor) {
  WindowSlot& w = SetWindow(1, 0, 100, 100);
  w.textX = 42;
  w.textY = 61;
  Run({"cls"});
  EXPECT_EQ(w.textX, 42);
  EXPECT_EQ(w.textY, 61);
}

TEST_F(DrawingTest, PsetDrawsAtTheWindowPositionInAGraphicsWindow) {
  SetWindow(1, 2, 100, 100);
  Run({"dim px%", "let px% = 7", "pset 10, 20, 12", "pset px%, 3, 40", "pset 2.5, 3, 1"});
  EXPECT_EQ(Pixel(110, 120), 12);
  EXPECT_EQ(Pixel(107, 103), 15) << "colour 40 clamped";
  EXPECT_EQ(Pixel(102, 103), 1) << "100 + 2.5 rounds to the even 102";
}

TEST_F(DrawingTest, PsetAndPointRoundTheSumWithTheOrigin) {
  // 101 + 2.5 = 103.5 rounds to 104; rounding 2.5 alone first would give 103.
  SetWindow(1, 2, 101, 100);
  Run({"pset 2.5, 0, 6"});
  EXPECT_EQ(Pixel(104, 100), 6);
  EXPECT_EQ(Pixel(103, 100), 0);
}

TEST_F(DrawingTest, PsetIsClampedToTheWindow) {
  SetWindow(1, 2, 100, 100);
  // The first point becomes window (0, 200) and the second (320, 0), each axis being clamped on
  // its own.
  Run({"pset -20, 500, 3", "pset 999, -1, 4"});
  EXPECT_EQ(Pixel(100, 300), 3);
  EXPECT_EQ(Pixel(420, 100), 4);
}

TEST_F(DrawingTest, PointReadsThePixelIntoTheVariable) {
  SetWindow(1, 2, 100, 100);
  pc_.vga.DrawPixel(130, 140, 11);
  pc_.vga.DrawPixel(420, 300, 5);
  Run({"dim c%", "dim d%", "dim x%", "let x% = 30", "point x%, 40, c%", "point 900, 900, d%"});
  EXPECT_EQ(IntVar(1, "c%"), 11);
  EXPECT_EQ(IntVar(1, "d%"), 5) << "clamped to the window's far corner";
}

TEST_F(DrawingTest, PointIntoNoVariableStoresNothing) {
  SetWindow(1, 2, 100, 100);
  pc_.vga.DrawPixel(130, 140, 11);
  // One target is undeclared and the other lacks its %. The 11 that was read must reach neither c%
  // nor element 0.
  Run({"dim c%", "point 30, 40, q%", "point 30, 40, c"});
  EXPECT_EQ(IntVar(1, "c%"), 0);
  EXPECT_EQ(Slot(1).intValues[0], 0) << "the unnamed element stays";
}

TEST_F(DrawingTest, PsetAndPointDoNothingOutsideAGraphicsWindow) {
  for (int16_t kind : {0, 1, 3}) {
    SetWindow(1, kind, 100, 100);
    // The pixel under "point" is lit, so that a read that did happen would leave 13 in c% and not
    // the expected 0.
    pc_.vga.DrawPixel(110, 110, 13);
    Run({"dim c%", "pset 20, 20, 4", "point 10, 10, c%"});
    EXPECT_EQ(Pixel(120, 120), 0) << kind;
    EXPECT_EQ(IntVar(1, "c%"), 0) << kind;
  }
}

TEST_F(DrawingTest, WaitMakesOnlyTheNextDrawingCommandWaitForTheRetrace) {
  WindowSlot& w = SetWindow(1, 2, 100, 100);
  // The statements are stepped one at a time, because the request and the clock have to be looked
  // at between them.
  Fill(1, {"wait &h3da, 8", "pset 1, 1, 1", "pset 2, 2, 2"});
  StepScript(shell_);
  EXPECT_EQ(w.retraceWait, 1);
  const double before = pc_.clock.Elapsed();
  StepScript(shell_);
  EXPECT_GT(pc_.clock.Elapsed(), before) << "the retrace wait polls the status port";
  EXPECT_EQ(w.retraceWait, 0);
  const double after = pc_.clock.Elapsed();
  StepScript(shell_);
  EXPECT_EQ(pc_.clock.Elapsed(), after) << "the second pset does not wait";
  EXPECT_EQ(Pixel(102, 102), 2);
}

// The port must be spelled exactly "&h3da": 986 is the same number and is refused. The second
// argument is compared as a number, so 8.0 passes and 8.5 does not.
TEST_F(DrawingTest, WaitNeedsTheExactForm) {
  WindowSlot& w = SetWindow(1, 2, 100, 100);
  for (const char* line :
       {"wait &H3DA, 8", "wait &h3da, 9", "wait 986, 8", "wait", "wait &h3da", "wait &h3da, 8.5"}) {
    Run({line});
    EXPECT_EQ(w.retraceWait, 0) << line;
  }
  Run({"wait &h3da, 8.0"});
  EXPECT_EQ(w.retraceWait, 1);
}

TEST_F(DrawingTest, EachDrawingCommandClearsTheRetraceRequest) {
  WindowSlot& w = SetWindow(1, 2, 100, 100);
  for (const char* line : {"circle 50, 50, 5, 1, 0", "line 0, 0, 5, 5, 1", "cls", "pset 1, 1, 1"}) {
    Run({"wait &h3da, 8", line});
    EXPECT_EQ(w.retraceWait, 0) << line;
  }
  // The request stays pending across a "point", ready for the next command that draws.
  Run({"wait &h3da, 8", "point 1, 1, c%"});
  EXPECT_EQ(w.retraceWait, 1) << "a read does not draw";
}

TEST_F(DrawingTest, DrawingUnderAVisiblePointerSurvivesThePointerMoving) {
  SetWindow(1, 2, 100, 100);
  MouseReset(shell_);
  pc_.mouse.MoveTo(150, 150);
  MouseShow(shell_);
  ASSERT_TRUE(pc_.mouse.Visible());
  Run({"pset 51, 51, 10", "line 40, 55, 60, 55, 11", "circle 50, 60, 3, 12, 1"});
  EXPECT_TRUE(pc_.mouse.Visible()) << "shown again after each bracket";
  // The pointer is moved off before the pixels are read. Had a command drawn without hiding it,
  // this move would put back the saved background over the new pixels.
  pc_.mouse.MoveTo(400, 400);
  EXPECT_EQ(Pixel(151, 151), 10);
  EXPECT_EQ(Pixel(152, 155), 11);
  EXPECT_EQ(Pixel(150, 160), 12);
}

TEST_F(DrawingTest, DrawingGoesToTheActiveWindow) {
  SetWindow(1, 2, 0, 0);
  // Both windows belong to slot 1, and the one set last is active, so the active window decides
  // the origin and not the script's ownership.
  SetWindow(2, 2, 300, 200);
  Run({"pset 5, 5, 9"});
  EXPECT_EQ(Pixel(305, 205), 9);
  EXPECT_EQ(Pixel(5, 5), 0);
}

TEST_F(DrawingTest, ActiveWindowOutsideTheTableDrawsNothing) {
  for (int16_t active : {-1, 6, 200}) {
    // Run puts this value back after loading the script, so the bad index is in force while the
    // statements run. None of them may fall back to drawing on the desktop.
    shell_.ActiveWindow = active;
    Run({"circle 50, 50, 10, 4, 1", "line 0, 0, 100, 100, 4", "cls", "wait &h3da, 8",
         "pset 1, 1, 4", "dim c%", "point 1, 1, c%"});
    EXPECT_EQ(Count(0, 0, 120, 120, 4), 0) << active;
    EXPECT_EQ(Slot(1).programCounter, 7) << "the script goes on";
  }
}

TEST_F(DrawingTest, PaintDoesNothing) {
  SetWindow(1, 2, 100, 100);
  Run({"paint 10, 10, 4, 4"});
  EXPECT_EQ(Count(100, 100, 420, 300, 4), 0);
  // The statement is stepped over like one that succeeded, so a script that uses it goes on.
  EXPECT_EQ(Slot(1).programCounter, 1);
}

}  // namespace
}  // namespace velm::testing
