// "dim" and "let".

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "script/script_fixture.h"
#include "support/case_name.h"

namespace velm::testing {
namespace {

// Lines run once each from a fresh slot; then one integer variable is checked.
struct IntCase {
  std::string name;
  std::vector<std::string> lines;
  std::string variable;
  int16_t expected;
};

// ScriptFixture already brings the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second one.
class IntAssignments : public ScriptFixture, public ::testing::WithParamInterface<IntCase> {};

TEST_P(IntAssignments, GiveTheValue) {
  const IntCase& c = GetParam();
  Fill(1, c.lines);
  Steps(static_cast<int>(c.lines.size()));
  EXPECT_EQ(IntVar(1, c.variable), c.expected);
  // The counter is the zero-based index of the next line, so a value equal to the number of lines
  // shows that none was refused and repeated.
  EXPECT_EQ(Slot(1).programCounter, static_cast<int16_t>(c.lines.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Let, IntAssignments,
    ::testing::Values(
        IntCase{"Number", {"dim x%", "let x% = 7"}, "x%", 7},
        IntCase{"HalfDown", {"dim x%", "let x% = 2.5"}, "x%", 2},
        IntCase{"HalfUp", {"dim x%", "let x% = 3.5"}, "x%", 4},
        IntCase{"NegativeHalf", {"dim x%", "let x% = -2.5"}, "x%", -2},
        IntCase{"Text", {"dim x%", "let x% = 5", "let x% = abc"}, "x%", 0},
        IntCase{"Prefix", {"dim x%", "let x% = 12abc"}, "x%", 12},
        IntCase{"Hex", {"dim x%", "let x% = &H1F"}, "x%", 31},
        IntCase{"Saturates", {"dim x%", "let x% = 40000"}, "x%", 32767},
        IntCase{"SaturatesLow", {"dim x%", "let x% = -1e9"}, "x%", -32768},
        IntCase{"Copy", {"dim a%", "dim b%", "let a% = 9", "let b% = a%"}, "b%", 9},
        IntCase{"UndeclaredSourceIsItsNumber", {"dim b%", "let b% = q%"}, "b%", 0},
        IntCase{"PlusNumberUnrounded",
                {"dim a%", "dim b%", "let a% = 1", "let b% = a% + 2.5"},
                "b%",
                4},
        IntCase{"MinusNumber", {"dim a%", "let a% = 10 - 2.5"}, "a%", 8},
        IntCase{"PlusVariable", {"dim a%", "dim b%", "let a% = 4", "let b% = 3 + a%"}, "b%", 7},
        IntCase{"MinusVariable", {"dim a%", "dim b%", "let a% = 4", "let b% = 3 - a%"}, "b%", -1},
        IntCase{"VariablesWrap",
                {"dim a%", "dim b%", "dim c%", "let a% = 32767", "let b% = 1", "let c% = a% + b%"},
                "c%",
                -32768},
        IntCase{"VariablesWrapDown",
                {"dim a%", "dim b%", "let a% = -32768", "let b% = 1", "let a% = a% - b%"},
                "a%",
                32767},
        IntCase{"NumberSumSaturates", {"dim a%", "let a% = 32767", "let a% = a% + 1"}, "a%", 32767},
        IntCase{"OtherSignIgnored", {"dim a%", "let a% = 5 * 3"}, "a%", 5},
        IntCase{"MissingOperandRepeatsSign", {"dim a%", "let a% = 5 +"}, "a%", 5},
        IntCase{"Inc", {"dim a%", "let a% = 5", "let a% inc 2.5"}, "a%", 8},
        IntCase{"IncHalfToEven", {"dim a%", "let a% = 4", "let a% inc 0.5"}, "a%", 4},
        IntCase{"Dec", {"dim a%", "let a% = 5", "let a% dec 7"}, "a%", -2},
        IntCase{"IncTakesNoVariable",
                {"dim a%", "dim b%", "let b% = 3", "let a% = 5", "let a% inc b%"},
                "a%",
                5},
        IntCase{"IncSaturates", {"dim a%", "let a% = 32767", "let a% inc 1"}, "a%", 32767},
        IntCase{"OtherOpNothing", {"dim a%", "let a% = 5", "let a% == 6"}, "a%", 5},
        IntCase{"Len", {"dim n%", "dim s$", "let s$ = \"abc\"", "let n% = len s$"}, "n%", 3},
        IntCase{"LenUndeclaredIsElementZero",
                {"dim n%", "let q$ = \"four\"", "let n% = len q$"},
                "n%",
                4},
        IntCase{"LenWithoutDollarUnchanged", {"dim n%", "let n% = 9", "let n% = len s"}, "n%", 9},
        IntCase{"RndOfVariableIsZero",
                {"dim n%", "dim m%", "let m% = 10", "let n% = 5", "let n% = rnd m%"},
                "n%",
                0},
        IntCase{"RndOfZero", {"dim n%", "let n% = 5", "let n% = rnd 0"}, "n%", 0},
        IntCase{"DimAgainResets", {"dim a%", "let a% = 5", "dim a%"}, "a%", 0},
        IntCase{"NoLetNoStatement", {"dim a%", "let a% = 5", "a% = 6"}, "a%", 5},
        IntCase{"DimKindFromLine", {"dim a$ %"}, "a$", 0}),
    [](const ::testing::TestParamInfo<IntCase>& caseInfo) { return caseInfo.param.name; });

struct StrCase {
  std::string name;
  std::vector<std::string> lines;
  std::string variable;
  std::string expected;
};

class StrAssignments : public ScriptFixture, public ::testing::WithParamInterface<StrCase> {};

TEST_P(StrAssignments, GiveTheText) {
  const StrCase& c = GetParam();
  Fill(1, c.lines);
  Steps(static_cast<int>(c.lines.size()));
  EXPECT_EQ(StrVar(1, c.variable), c.expected);
}

// Text needs both of its quotes, otherwise the target is emptied, whereas an unknown operator or a
// chr$ code outside 0 to 255 leaves it alone. Codes round like integers, 66.5 to 66, which is B.
// The result for code 0 is built with a length because a plain literal would end at the zero byte.
// A second dim keeps the text, though it sets an integer back to 0.
INSTANTIATE_TEST_SUITE_P(
    Let, StrAssignments,
    ::testing::Values(
        StrCase{"Quoted", {"dim s$", "let s$ = \"hello, world  x\""}, "s$", "hello, world  x"},
        StrCase{"OneQuote", {"dim s$", "let s$ = \"a\"", "let s$ = \"abc"}, "s$", ""},
        StrCase{"NoQuote", {"dim s$", "let s$ = \"a\"", "let s$ = abc"}, "s$", ""},
        StrCase{"FromIntegerName", {"dim s$", "dim n%", "let s$ = \"a\"", "let s$ = n%"}, "s$", ""},
        StrCase{"Indented", {"dim s$", "  let s$ = \"ab\""}, "s$", "ab"},
        StrCase{"Copy", {"dim s$", "dim t$", "let s$ = \"abc\"", "let t$ = s$"}, "t$", "abc"},
        StrCase{"CopyUndeclared", {"dim t$", "let u$ = \"zz\"", "let t$ = w$"}, "t$", "zz"},
        StrCase{"Chr", {"dim s$", "let s$ = chr$ 65"}, "s$", "A"},
        StrCase{"ChrRounded", {"dim s$", "let s$ = chr$ 66.5"}, "s$", "B"},
        StrCase{"ChrZero", {"dim s$", "let s$ = chr$ 0"}, "s$", std::string(1, '\0')},
        StrCase{"Chr255", {"dim s$", "let s$ = chr$ 255"}, "s$", std::string(1, '\xff')},
        StrCase{"ChrOutOfRangeKeeps", {"dim s$", "let s$ = \"k\"", "let s$ = chr$ 256"}, "s$", "k"},
        StrCase{"ChrNegativeKeeps", {"dim s$", "let s$ = \"k\"", "let s$ = chr$ -1"}, "s$", "k"},
        StrCase{"ChrTakesNoVariable",
                {"dim s$", "dim n%", "let n% = 65", "let s$ = chr$ n%"},
                "s$",
                std::string(1, '\0')},
        StrCase{"OtherOpNothing", {"dim s$", "let s$ = \"k\"", "let s$ == \"j\""}, "s$", "k"},
        StrCase{"DimAgainKeeps", {"dim s$", "let s$ = \"k\"", "dim s$"}, "s$", "k"}),
    [](const ::testing::TestParamInfo<StrCase>& caseInfo) { return caseInfo.param.name; });

TEST_F(ScriptFixture, UndeclaredStringTargetGoesToElementZero) {
  Fill(1, {"let s$ = \"zero\""});
  Steps(1);
  // Element 0 has no name and takes the text of a let to an undeclared string; reading an
  // undeclared string gives this element too.
  EXPECT_EQ(Slot(1).strValues[0], "zero");
  EXPECT_EQ(Slot(1).strCount, 0);
  EXPECT_EQ(Slot(1).programCounter, 1);
}

TEST_F(ScriptFixture, UndeclaredIntegerTargetRepeatsItsMessage) {
  Fill(1, {"let x% = 5", "dim x%"});
  Steps(3);
  EXPECT_EQ(Slot(1).programCounter, 0);  // nothing gets past it
  EXPECT_EQ(Slot(1).intCount, 0);
  EXPECT_EQ(Slot(1).intValues[0], 0);  // element 0 is never stored into
  EXPECT_EQ(RowsShowing("variable not dimmed"), 3);
}

TEST_F(ScriptFixture, DimDeclaresInOrder) {
  Fill(1, {"dim a%", "dim b$", "dim c%", "dim a%", "dim b$"});
  Steps(5);
  const ScriptSlot& slot = Slot(1);
  // Five lines declare three names: a repeated dim adds no entry, and each kind is numbered on its
  // own from 1.
  EXPECT_EQ(slot.intCount, 2);
  EXPECT_EQ(slot.intNames[1], "a%");
  EXPECT_EQ(slot.intNames[2], "c%");
  EXPECT_EQ(slot.intNames[0], "");
  EXPECT_EQ(slot.strCount, 1);
  EXPECT_EQ(slot.strNames[1], "b$");
}

struct DimCase {
  std::string line;
  int16_t intCount;
  int16_t strCount;
};

class DimLines : public ScriptFixture, public ::testing::WithParamInterface<DimCase> {};

TEST_P(DimLines, DeclareByTheLastCharacter) {
  Fill(1, {GetParam().line});
  Steps(1);
  EXPECT_EQ(Slot(1).intCount, GetParam().intCount) << GetParam().line;
  EXPECT_EQ(Slot(1).strCount, GetParam().strCount) << GetParam().line;
  EXPECT_EQ(Slot(1).programCounter, 1);
}

// The very last character of the line picks the kind, so a blank or comma after x% means no
// declaration, and "dim s$ as integer%" counts as an integer in spite of its $. The line is passed
// either way.
INSTANTIATE_TEST_SUITE_P(Dim, DimLines,
                         ::testing::Values(DimCase{"dim x%", 1, 0}, DimCase{"dim s$", 0, 1},
                                           DimCase{"dim x% ", 0, 0}, DimCase{"dim x", 0, 0},
                                           DimCase{"dim s$ as integer%", 1, 0},
                                           DimCase{"dim x%,", 0, 0}, DimCase{"dim", 0, 0}),
                         [](const auto& testCase) {
                           return ::velm::testing::CaseName(testCase.param.line);
                         });

TEST_F(ScriptFixture, SixteenthDeclarationOfAKindIsIgnored) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 17; ++i) lines.push_back("dim v" + std::to_string(i) + "%");
  for (int i = 1; i <= 17; ++i) lines.push_back("dim s" + std::to_string(i) + "$");
  lines.push_back("let v16% = 3");
  Fill(1, lines);
  Steps(static_cast<int>(lines.size()));
  const ScriptSlot& slot = Slot(1);
  EXPECT_EQ(slot.intCount, 15);
  EXPECT_EQ(slot.strCount, 15);
  EXPECT_EQ(slot.intNames[15], "v15%");
  EXPECT_EQ(slot.strNames[15], "s15$");
  // v16% was never declared: assigning to it is refused.
  EXPECT_EQ(slot.programCounter, 34);
  EXPECT_EQ(RowsShowing("variable not dimmed"), 1);
}

TEST_F(ScriptFixture, FirstMatchingNameWins) {
  // Old declarations left by a window closed with the right button can hold a name twice.
  ScriptSlot& slot = Slot(1);
  // Set directly, since a second dim of a% would add no entry.
  slot.intNames.Set(1, "a%");
  slot.intValues[1] = 1;
  slot.intNames.Set(2, "a%");
  slot.intValues[2] = 2;
  slot.intCount = 2;
  // Fill leaves the declarations in place: with intCount at 2, b% goes into element 3.
  Fill(1, {"dim b%", "let b% = a%", "let a% inc 10"});
  Steps(3);
  // Both the read and the inc take element 1: b% becomes 1, then a% goes from 1 to 11 while its
  // double keeps 2.
  EXPECT_EQ(slot.intValues[3], 1);
  EXPECT_EQ(slot.intValues[1], 11);
  EXPECT_EQ(slot.intValues[2], 2);
}

TEST_F(ScriptFixture, CountsBeyondTheTableAreNotFollowed) {
  ScriptSlot& slot = Slot(1);
  slot.intCount = 200;
  // A negative count is taken as 0, so s$ goes into element 1 and the count becomes 1 rather than
  // -3.
  slot.strCount = -4;
  Fill(1, {"dim s$", "let s$ = \"t\"", "dim a%"});
  Steps(3);
  EXPECT_EQ(slot.intCount, 200);  // full: the declaration is ignored
  EXPECT_EQ(slot.strCount, 1);
  EXPECT_EQ(slot.strNames[1], "s$");
  EXPECT_EQ(slot.strValues[1], "t");
}

TEST_F(ScriptFixture, RndCoversZeroToTheNumberWithHalfWeightEnds) {
  // A fixed seed gives the same draws on every run, so the counts below do not fail by chance now
  // and then.
  pc_.random.Seed(1234.5f);
  Fill(1, {"dim n%", "let n% = rnd 10"});
  Steps(1);
  std::map<int, int> counts;
  constexpr int kDraws = 200000;
  for (int i = 0; i < kDraws; ++i) {
    // Back to the let, so that each step makes one draw without running the dim again.
    Slot(1).programCounter = 1;
    Steps(1);
    ++counts[IntVar(1, "n%")];
  }
  ASSERT_EQ(counts.begin()->first, 0);
  ASSERT_EQ(counts.rbegin()->first, 10);
  // Taken before the counts[v] lookups below, because operator[] on a map adds a missing key and
  // would raise the size.
  EXPECT_EQ(counts.size(), 11u);
  // Inner values come a tenth of the time, the ends a twentieth.
  for (int v = 1; v <= 9; ++v) EXPECT_NEAR(counts[v], kDraws / 10.0, kDraws * 0.01) << v;
  // An even draw from 0 to 10, rounded, reaches 0 only from the half-wide stretch up to 0.5, so
  // 10000 of the 200000 are expected, within 2000.
  EXPECT_NEAR(counts[0], kDraws / 20.0, kDraws * 0.01);
  EXPECT_NEAR(counts[10], kDraws / 20.0, kDraws * 0.01);
}

TEST_F(ScriptFixture, LenSaturatesAtTheLargestNumber) {
  Fill(1, {"dim n%", "let n% = len s$"});
  // s$ is never declared, so len reads element 0. Cutting 40000 down to 16 bits would give -25536
  // instead of the limit.
  Slot(1).strValues[0] = std::string(40000, 'x');
  Steps(2);
  EXPECT_EQ(IntVar(1, "n%"), 32767);
}

}  // namespace
}  // namespace velm::testing
