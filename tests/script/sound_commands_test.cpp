// "beep", "sound", "play" and "play.nokia" through the speaker.

#include "script/sound_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/devices/speaker.h"
#include "script/commands_fixture.h"

namespace velm::testing {
namespace {

// Runs sound statements in script slot 1 and checks what reaches the speaker. A recording sink
// attached to the PC's speaker collects the tones, so a test reads start, frequency and length
// from there, while waiting is measured as the advance of the PC's virtual clock. A foreground
// statement returns when its last tone starts and a background one returns at once, so tests
// compare the clock before and after. The last test needs no shell: it feeds the play lines of the
// shipped scripts to a bare speaker.
struct Tone {
  double start;
  double frequency;
  double seconds;
};

// Keeps the tones in the order they arrive, pauses included. Inside the class the method Tone
// hides the struct of that name, so the struct has to be written testing::Tone.
class RecordingSink : public SoundSink {
 public:
  void Tone(double start, double frequency, double seconds) override {
    tones.push_back({start, frequency, seconds});
  }
  std::vector<testing::Tone> tones;
  // Tones with a frequency (pauses and note gaps left out).
  std::vector<testing::Tone> Sounding() const {
    std::vector<testing::Tone> out;
    for (const auto& t : tones) {
      if (t.frequency > 0.0) out.push_back(t);
    }
    return out;
  }
};

class SoundTest : public CommandsFixture {
 protected:
  SoundTest() { pc_.speaker.SetSink(&sink_); }
  // The speaker was given a pointer to sink_, which belongs to this class and is destroyed before
  // pc_ in the base, so it is detached here first.
  ~SoundTest() override { pc_.speaker.SetSink(nullptr); }
  RecordingSink sink_;
};

TEST_F(SoundTest, BeepSoundsTheBellAndTheScriptGoesOnAtOnce) {
  const double before = pc_.clock.Elapsed();
  Run({"beep", "dim a%"});
  ASSERT_EQ(sink_.Sounding().size(), 1u);
  EXPECT_EQ(sink_.Sounding()[0].frequency, 800.0);
  EXPECT_LT(pc_.clock.Elapsed() - before, 0.1);
  EXPECT_EQ(Slot(1).programCounter, 2);
}

TEST_F(SoundTest, SoundPlaysFrequencyForClockTicks) {
  const double before = pc_.clock.Elapsed();
  Run({"sound 440, 18.2"});
  ASSERT_EQ(sink_.Sounding().size(), 1u);
  EXPECT_EQ(sink_.Sounding()[0].frequency, 440.0);
  // 18.2 rounds to 18 ticks of 1/18.2 s.
  EXPECT_NEAR(sink_.Sounding()[0].seconds, 18.0 / 18.2, 1e-6);
  EXPECT_LT(pc_.clock.Elapsed() - before, 0.01) << "foreground: the tone has started";
}

TEST_F(SoundTest, EachForegroundSoundWaitsForTheOneBefore) {
  const double before = pc_.clock.Elapsed();
  // 36 ticks are 36 / 18.2 = 1.978 s. The first sound returns as it starts, so the whole wait
  // falls into the second statement.
  Run({"sound 440, 36", "sound 880, 18"});
  // The second returns when its own tone starts: when the first, about 2 s, has ended.
  EXPECT_NEAR(pc_.clock.Elapsed() - before, 36.0 / 18.2, 0.01);
  ASSERT_EQ(sink_.Sounding().size(), 2u);
  EXPECT_NEAR(sink_.Sounding()[1].start - before, 36.0 / 18.2, 0.01);
}

TEST_F(SoundTest, ForegroundPlayReturnsWhenItsLastNoteStarts) {
  const double before = pc_.clock.Elapsed();
  // The four notes last 0.5 s each, so the fourth starts at 1.5 s, and that is where a foreground
  // play lets the script go on.
  Run({"play MF C C C C"});
  EXPECT_NEAR(pc_.clock.Elapsed() - before, 1.5, 0.01) << "not 2.0, when the last note ends";
  EXPECT_EQ(sink_.Sounding().size(), 4u);
}

TEST_F(SoundTest, AnEscapeInTheBufferEndsTheWaitAndStopsTheSound) {
  // 99999 ticks saturate to 32767: half an hour of tone.
  Fill(1, {"sound 440, 99999", "sound 880, 18", "dim after%"});
  // Stepping by hand leaves a point between the two sounds to push the key. The first sound
  // returns at once; the second would have to wait for it.
  Steps(1);
  const double started = pc_.clock.Elapsed();
  ASSERT_TRUE(pc_.keyboard.Push("\x1b"));
  Steps(1);
  EXPECT_LT(pc_.clock.Elapsed() - started, 0.01) << "no wait for the half-hour tone";
  EXPECT_EQ(pc_.speaker.Pending(pc_.clock.Elapsed()), 0) << "the sound is stopped";
  EXPECT_LE(pc_.speaker.BusyUntil(), pc_.clock.Elapsed());
  EXPECT_EQ(Slot(1).programCounter, 2);
  EXPECT_EQ(pc_.keyboard.Read(), "\x1b") << "the key stays for the main loop";
}

TEST_F(SoundTest, AnEscapeInTheBufferStopsNothingWhenTheStatementNeedNotWait) {
  ASSERT_TRUE(pc_.keyboard.Push("\x1b"));
  Run({"play MB C C", "sound 440, 18"});
  EXPECT_EQ(pc_.speaker.Pending(pc_.clock.Elapsed()), 3) << "both go on in the background";
}

TEST_F(SoundTest, OtherKeysDoNotEndTheWait) {
  Fill(1, {"sound 440, 18", "sound 880, 18"});
  Steps(1);
  const double started = pc_.clock.Elapsed();
  ASSERT_TRUE(pc_.keyboard.Push("a"));
  Steps(1);
  EXPECT_NEAR(pc_.clock.Elapsed() - started, 18.0 / 18.2, 0.01);
  EXPECT_EQ(pc_.keyboard.Read(), "a");
}

TEST_F(SoundTest, ThreeBeepsAreThreeBells) {
  Run({"beep", "beep", "beep"});
  const auto bells = sink_.Sounding();
  ASSERT_EQ(bells.size(), 3u);
  for (size_t i = 1; i < bells.size(); ++i) {
    EXPECT_EQ(bells[i].frequency, 800.0);
    // Strictly greater: a bell starts later than the end of the one before, so a silent gap
    // separates them and they are heard as three.
    EXPECT_GT(bells[i].start, bells[i - 1].start + bells[i - 1].seconds) << "one after the other";
  }
}

TEST_F(SoundTest, ABeepDuringBackgroundMusicSoundsAtOnce) {
  Fill(1, {"play MB C C C C", "beep"});
  Steps(1);
  const double asked = pc_.clock.Elapsed();
  Steps(1);
  const auto sounding = sink_.Sounding();
  const auto bell = std::find_if(sounding.begin(), sounding.end(),
                                 [](const testing::Tone& t) { return t.frequency == 800.0; });
  ASSERT_NE(bell, sounding.end());
  EXPECT_LT(bell->start - asked, 0.01);
  EXPECT_EQ(pc_.speaker.Pending(pc_.clock.Elapsed()), 4) << "the music goes on after it";
}

TEST_F(SoundTest, SoundWithOnlyAFrequencyUsesItAsTheDuration) {
  Run({"sound 100"});
  ASSERT_EQ(sink_.Sounding().size(), 1u);
  EXPECT_NEAR(sink_.Sounding()[0].seconds, 100.0 / 18.2, 1e-6);
}

TEST_F(SoundTest, SoundReadsIntegerVariables) {
  Run({"dim f%", "dim d%", "let f% = 523", "let d% = 2", "sound f% d%"});
  ASSERT_EQ(sink_.Sounding().size(), 1u);
  EXPECT_EQ(sink_.Sounding()[0].frequency, 523.0);
  EXPECT_NEAR(sink_.Sounding()[0].seconds, 2.0 / 18.2, 1e-6);
}

TEST_F(SoundTest, SoundValuesTheSpeakerRefusesPlayNothingAndTheScriptGoesOn) {
  // Four refusals: a negative duration, the frequencies 20 and 0, and a word that is no number.
  // The counter at 4 shows that none of them stops the script.
  Run({"sound 440, -5", "sound 20, 5", "sound 0, 3", "sound abc, 4"});
  EXPECT_TRUE(sink_.Sounding().empty());
  EXPECT_EQ(Slot(1).programCounter, 4);
}

TEST_F(SoundTest, PlayHandsTheRestOfTheLineToTheMusicPlayer) {
  Run({"play o3 l8 c, d"});
  // Blanks and commas stay in the music; "o3" sets the octave.
  EXPECT_EQ(pc_.speaker.Octave(), 3);
  EXPECT_EQ(pc_.speaker.Length(), 8);
  ASSERT_EQ(sink_.Sounding().size(), 2u);
  // Note numbers are 12 times the octave plus the semitone: C in octave 3 is 36, and D, two
  // semitones higher, is 38.
  EXPECT_EQ(sink_.Sounding()[0].frequency, Speaker::NoteFrequency(36));
  EXPECT_EQ(sink_.Sounding()[1].frequency, Speaker::NoteFrequency(38));
}

TEST_F(SoundTest, PlayCutsByColumnNotByToken) {
  // A comma right after the keyword is the separator column; the music starts after it.
  Run({"play,o2c"});
  EXPECT_EQ(pc_.speaker.Octave(), 2);
  ASSERT_EQ(sink_.Sounding().size(), 1u);
}

TEST_F(SoundTest, IndentedPlayHandsTheTailOfItsKeywordToThePlayer) {
  // "  play o2c" cuts at column 6: the player gets "y o2c".
  Run({"  play o2c"});
  EXPECT_EQ(pc_.speaker.Octave(), 2) << "the player passes over what it does not know";
  EXPECT_EQ(Slot(1).programCounter, 1);
}

TEST_F(SoundTest, PlayAloneOrWithAnEmptyTailPlaysNothing) {
  Run({"play", "play "});
  EXPECT_TRUE(sink_.tones.empty());
  EXPECT_EQ(Slot(1).programCounter, 2);
}

TEST_F(SoundTest, PlayNokiaSwitchesToBackgroundAndSetsTheTempo) {
  const double before = pc_.clock.Elapsed();
  // Length, note, octave digit: 4c2 is a quarter C, and the digit 2 moves it one octave above the
  // current 4, giving 12 * 5 = 60. 8- is a rest and so is missing from Sounding().
  Run({"play.nokia 4c2 8#f2 8-"});
  EXPECT_TRUE(pc_.speaker.Background());
  EXPECT_EQ(pc_.speaker.Tempo(), 160);
  EXPECT_EQ(pc_.speaker.Octave(), 4) << "every shift is undone";
  EXPECT_LT(pc_.clock.Elapsed() - before, 0.1) << "the melody plays on in the background";
  const auto notes = sink_.Sounding();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].frequency, Speaker::NoteFrequency(12 * 5 + 0)) << "C one octave up";
  EXPECT_EQ(notes[1].frequency, Speaker::NoteFrequency(12 * 5 + 6)) << "F sharp";
}

TEST_F(SoundTest, PlayNokiaAloneOnlySwitchesModeAndTempo) {
  Run({"play.nokia"});
  EXPECT_TRUE(pc_.speaker.Background());
  EXPECT_EQ(pc_.speaker.Tempo(), 160);
  EXPECT_TRUE(sink_.Sounding().empty());
}

TEST_F(SoundTest, RingtoneWithoutOctaveDigitPlaysInTheCurrentOctave) {
  Run({"play o2", "play.nokia 4c"});
  const auto notes = sink_.Sounding();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].frequency, Speaker::NoteFrequency(12 * 2));
}

TEST_F(SoundTest, DoubleBlanksAndDotsChangeNothingAudible) {
  Run({"play.nokia 4c2 8d2"});
  const auto plain = sink_.Sounding();
  // A second PC starts from its own defaults, so the mode, tempo and octave left by the first
  // melody cannot affect the comparison. other is declared before pc and so outlives it.
  RecordingSink other;
  Pc pc;
  pc.speaker.SetSink(&other);
  Shell shell(pc);
  shell.windows[0].width = 639;
  shell.windows[0].height = 479;
  ScriptSlot& slot = shell.scripts[1];
  slot.lines.Set(0, "play.nokia 4.c2  8d.2");
  slot.lineCount = 1;
  shell.CurrentSlot = 1;
  StepScript(shell);
  const auto dotted = other.Sounding();
  ASSERT_EQ(plain.size(), dotted.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i].frequency, dotted[i].frequency);
    EXPECT_NEAR(plain[i].seconds, dotted[i].seconds, 1e-9);
  }
  pc.speaker.SetSink(nullptr);
}

TEST_F(SoundTest, BackgroundModeStaysForLaterPlayStatements) {
  const double before = pc_.clock.Elapsed();
  Run({"play.nokia", "play l1 c d e"});
  EXPECT_TRUE(pc_.speaker.Background());
  EXPECT_EQ(sink_.Sounding().size(), 3u);
  // Three whole notes at tempo 160 last 4.5 s; in the background the statement returns at once.
  EXPECT_LT(pc_.clock.Elapsed() - before, 0.1);
}

TEST_F(SoundTest, PlaywavDoesNothing) {
  Run({"playwav c:\\sound.wav"});
  EXPECT_TRUE(sink_.tones.empty());
  EXPECT_EQ(Slot(1).programCounter, 1);
}

// Every "play" of the scripts velm ships that names a mode ends in the one it writes last: a
// legato, normal or staccato setting after "MB" would bring the music back to the foreground.
TEST(ShippedMusic, EveryPlayEndsInTheModeItWritesLast) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(VELM_SOURCE_DIR) / "root";
  int plays = 0;
  for (const char* folder : {"system", "desk"}) {
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".BAS") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      for (std::string line; std::getline(in, line);) {
        // Binary mode keeps the CR of a CR LF ending, which would otherwise become part of the
        // music text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // rfind with position 0 is a prefix test. Indented lines and play.nokia, which has no
        // blank after play, are passed over.
        if (line.rfind("play ", 0) != 0) continue;
        std::string upper(PlayMusicText(line));
        // toupper is undefined for most negative values, which a plain char above 127 can be; the
        // cast avoids them.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const size_t mb = upper.rfind("MB");
        const size_t mf = upper.rfind("MF");
        if (mb == std::string::npos && mf == std::string::npos) continue;
        // True for background: MB occurs and no MF follows it. In "MB C MF D" the MF comes later,
        // so meant is false; with MB alone it is true.
        const bool meant = mf == std::string::npos || (mb != std::string::npos && mb > mf);
        // A new speaker per line keeps the mode of one tune from reaching the next.
        Speaker speaker;
        speaker.PlayMusic(0.0, PlayMusicText(line));
        EXPECT_EQ(speaker.Background(), meant) << entry.path().filename() << ": " << line;
        ++plays;
      }
    }
  }
  // Guards against passing with no line checked, for example when the folders hold no matching
  // script.
  EXPECT_GT(plays, 0);
}

}  // namespace
}  // namespace velm::testing
