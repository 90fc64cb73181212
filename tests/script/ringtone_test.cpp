// ConvertRingtone: ringtone tokens into music strings.

#include "script/ringtone.h"

#include <gtest/gtest.h>

#include <string>

namespace velm {
namespace {

struct TokenCase {
  std::string token;
  std::string result;
};

class RingtoneTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(RingtoneTokens, ConvertsOneToken) {
  const TokenCase& c = GetParam();
  EXPECT_EQ(ConvertRingtone(160, c.token), "T160 " + c.result + " ") << c.token;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, RingtoneTokens,
    ::testing::Values(
        TokenCase{"4c2", ">L4c<"}, TokenCase{"8#f2", ">L8f#<"}, TokenCase{"4c#2", ">L4c#<"},
        TokenCase{"4.e1", "L4e"}, TokenCase{"8-", "P16"}, TokenCase{"16e2", ">L16<"},
        TokenCase{"16#e2", ">L1e#<"}, TokenCase{"c3", ">>c3<<"},
        // More octaves, capitals, and a sharp before a capital letter.
        TokenCase{"2g4", ">>>L2g<<<"}, TokenCase{"8#G1", "L8G#"}, TokenCase{"1a0", "L1a"},
        // Dots anywhere are dropped.
        TokenCase{"4.c.2.", ">L4c<"}, TokenCase{".8-", "P16"},
        // A pause with a two-digit duration reads the first digit only.
        TokenCase{"16-", "P2"}, TokenCase{"32-", "P6"},
        // The octave digit missing: the note's letter is the last character, no
        // shift, so the player's current octave sounds.
        TokenCase{"4c", "L4c"}, TokenCase{"8#f", "L8f#"},
        // A duration "#" drops out; a sharp with nothing readable after it takes
        // the character before it.
        TokenCase{"#f2", ">f#<"}, TokenCase{"4#2", ">L44#<"},
        // "#" first and no letter after it: no note, and no lone sharp either.
        TokenCase{"#", ""}, TokenCase{"#2", "><"}, TokenCase{"#-", "P0"}, TokenCase{"#x3", ">><<"}),
    [](const ::testing::TestParamInfo<TokenCase>& caseInfo) {
      std::string name;
      for (const char ch : caseInfo.param.token) {
        if (ch >= '0' && ch <= '9')
          name += ch;
        else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
          name += ch;
        else if (ch == '#')
          name += "Sharp";
        else if (ch == '.')
          name += "Dot";
        else if (ch == '-')
          name += "Pause";
      }
      return name + "_" + std::to_string(caseInfo.index);
    });

TEST(Ringtone, WholeMelody) {
  EXPECT_EQ(ConvertRingtone(160, "4c2 8#f2 8-"), "T160 >L4c< >L8f#< P16 ");
}

TEST(Ringtone, TempoIsWrittenInDecimal) {
  EXPECT_EQ(ConvertRingtone(120, "4c1"), "T120 L4c ");
  EXPECT_EQ(ConvertRingtone(32, ""), "T32  ");
}

TEST(Ringtone, EmptyTextGivesTheTempoAndTwoBlanks) {
  // The appended blank ends an empty token, which adds only its blank.
  EXPECT_EQ(ConvertRingtone(160, ""), "T160  ");
}

TEST(Ringtone, DoubleBlanksAddOnlyBlanks) {
  EXPECT_EQ(ConvertRingtone(160, "4c2  8-"), "T160 >L4c<  P16 ");
  EXPECT_EQ(ConvertRingtone(160, " 4c2"), "T160  >L4c< ");
}

TEST(Ringtone, OtherCharactersPassThrough) {
  // A comma is no separator here: it becomes the note character.
  EXPECT_EQ(ConvertRingtone(160, "4,2"), "T160 >L4,< ");
  EXPECT_EQ(ConvertRingtone(160, "zq"), "T160 zq ");
}

}  // namespace
}  // namespace velm
