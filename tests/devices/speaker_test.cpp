/*
 * Drives a speaker through music strings, single tones, bells and stops, and checks the timeline
 * it builds from them. Calls that schedule or stop sound take the current time as an argument, and
 * PlayMusic, PlayTone and Beep answer with the time at which the caller may go on, so no test
 * sleeps. One fixture renders to a WAV file and measures what is heard in it; the other records
 * the tones and cancels handed to the sink, rests included. Tempo, octave, length, articulation,
 * mode and the queue live on in the speaker between calls, so the order of calls within a test
 * matters.
 */
#include "platform/devices/speaker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host/wav_sink.h"
#include "support/case_name.h"
#include "support/temp_folder.h"
#include "support/wav_file.h"

namespace velm {
namespace {

constexpr double kRate = WavSink::kSampleRate;

using Sound = velm::testing::HeardSound;

// A speaker with a WAV sink whose samples the test measures.
class SpeakerWavTest : public ::testing::Test {
 protected:
  // path_ is made from temp_ and sink_ from path_, which works because members are initialised in
  // the order they are declared, not in the order of this list.
  SpeakerWavTest() : path_((temp_ / "speaker.wav").string()), sink_(path_) {
    speaker_.SetSink(&sink_);
  }
  // What the file holds of everything scheduled so far.
  std::vector<Sound> Measured() {
    // The flush has to come before the read, or samples still held by the sink would be missing
    // from the file. The whole file is read afresh, so a second call in one test gives the earlier
    // sounds again along with the new ones.
    EXPECT_TRUE(sink_.Flush());
    return velm::testing::HeardSounds(velm::testing::ReadWavSamples(path_), WavSink::kSampleRate);
  }

  // Keep this order. Destruction runs backwards: the speaker goes before the sink it points to,
  // and the sink before the folder that holds its file.
  testing::TempFolder temp_;
  std::string path_;
  WavSink sink_;
  Speaker speaker_;
};

// The tolerance for measured times. An edge in the file can only fall on a sample, so a start may
// be off by about one sample and a length, which has two edges, by about two.
constexpr double kSampleTime = 1.0 / kRate;

// T120 is 120 quarters a minute, so a quarter takes 60 / 120 = 0.5 s, and ML lets it sound for all
// of that. The answer is 0.0 and not 0.5 because the caller is held until the last note starts,
// not until it ends.
TEST_F(SpeakerWavTest, QuarterNoteAtTempo120LastsHalfASecond) {
  EXPECT_EQ(speaker_.PlayMusic(0.0, "T120 L4 ML C"), 0.0);  // the note has started
  EXPECT_NEAR(speaker_.BusyUntil(), 0.5, 1e-9);
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0].start, 0.0, kSampleTime);
  EXPECT_NEAR(sounds[0].Seconds(), 0.5, 2 * kSampleTime);
}

// Each note owns a slot of 0.5 s, sounding for 0.4375 s and silent for the other 0.0625 s. The
// second one starts at 0.5, which is also when the caller gets control back.
TEST_F(SpeakerWavTest, NormalNotesSoundSevenEighthsThenPause) {
  EXPECT_NEAR(speaker_.PlayMusic(0.0, "CC"), 0.5, 1e-9);  // defaults: T120 L4 MN
  EXPECT_NEAR(speaker_.BusyUntil(), 1.0, 1e-9);
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_NEAR(sounds[0].Seconds(), 0.5 * 7 / 8, 2 * kSampleTime);
  EXPECT_NEAR(sounds[1].start, 0.5, 2 * kSampleTime);
  EXPECT_NEAR(sounds[1].Seconds(), 0.5 * 7 / 8, 2 * kSampleTime);
}

// Staccato shortens the sound but not the slot: 0.375 s are heard, and the next note still starts
// at 0.5.
TEST_F(SpeakerWavTest, StaccatoSoundsThreeQuarters) {
  speaker_.PlayMusic(0.0, "MS C C");
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_NEAR(sounds[0].Seconds(), 0.375, 2 * kSampleTime);
  EXPECT_NEAR(sounds[1].start, 0.5, 2 * kSampleTime);
}

TEST_F(SpeakerWavTest, OctaveTwoAIs440Hertz) {
  speaker_.PlayMusic(0.0, "O2 A");
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0].frequency, 440.0, 0.5);
}

// N counts semitones from 1 at the C of octave 0, so N34 is index 33 = 12 * 2 + 9, the A of octave
// 2. N0 takes up a note's time without a sound: 0.5 s of note and 0.5 s of rest put the second
// tone at 1.0.
TEST_F(SpeakerWavTest, NoteNumber34Is440HertzAndN0IsARest) {
  speaker_.PlayMusic(0.0, "N34 N0 N34");
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_NEAR(sounds[0].frequency, 440.0, 0.5);
  EXPECT_NEAR(sounds[1].frequency, 440.0, 0.5);
  EXPECT_NEAR(sounds[1].start, 1.0, 2 * kSampleTime);  // after the rest of a quarter
}

TEST_F(SpeakerWavTest, DefaultOctaveIsFourAndSharpsFlatsPick1Semitone) {
  speaker_.PlayMusic(0.0, "A A# A- D-");
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 4u);
  EXPECT_NEAR(sounds[0].frequency, 1760.0, 2.0);
  EXPECT_NEAR(sounds[1].frequency, 1865.0, 2.0);
  EXPECT_NEAR(sounds[2].frequency, 1661.0, 2.0);  // A- = G#
  EXPECT_NEAR(sounds[3].frequency, 1109.0, 2.0);  // D- = C#
}

// One note with the commands before it, and the full time it takes. A whole note lasts 240 / tempo
// seconds, so T255 L64 gives 240 / (255 * 64), about 0.0147 s.
struct DottedCase {
  const char* music;
  double seconds;
};

// The base fixture is already a Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DottedTest : public SpeakerWavTest, public ::testing::WithParamInterface<DottedCase> {};

// Dots multiply: two of them give 0.5 * 1.5 * 1.5 = 1.125 s, not the 0.875 s of written music. ML
// is put in front so that the sound heard fills the whole length and can be compared with it.
TEST_P(DottedTest, EachDotLengthensByHalf) {
  const DottedCase& c = GetParam();
  EXPECT_EQ(speaker_.PlayMusic(0.0, std::string("ML ") + c.music), 0.0);
  EXPECT_NEAR(speaker_.BusyUntil(), c.seconds, 1e-9);
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0].Seconds(), c.seconds, 2 * kSampleTime);
}

// C0 takes the current default length, a quarter here, instead of being refused. N25. shows that a
// dot works on a numbered note too.
INSTANTIATE_TEST_SUITE_P(Lengths, DottedTest,
                         ::testing::Values(DottedCase{"C", 0.5}, DottedCase{"C.", 0.75},
                                           DottedCase{"C..", 1.125}, DottedCase{"C8", 0.25},
                                           DottedCase{"C8.", 0.375}, DottedCase{"C1", 2.0},
                                           DottedCase{"L16 C", 0.125}, DottedCase{"T60 C", 1.0},
                                           DottedCase{"N25.", 0.75}, DottedCase{"C0", 0.5},
                                           DottedCase{"T255 L64 C", 240.0 / (255 * 64)}),
                         [](const auto& testCase) {
                           // gtest wants test names of letters, digits and underscores, each
                           // different within the suite, so the music text cannot be used as it
                           // stands.
                           return ::velm::testing::CaseName(testCase.param.music);
                         });

// The first C ends at 0.5 and P4 lasts until 1.0; the second C ends at 1.5, and P8. adds 0.25 *
// 1.5 = 0.375 s, which puts the third C at 1.875.
TEST_F(SpeakerWavTest, PausesAreSilentForTheirWholeLength) {
  speaker_.PlayMusic(0.0, "ML C P4 C P8. C");
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_NEAR(sounds[1].start, 1.0, 2 * kSampleTime);
  EXPECT_NEAR(sounds[2].start, 1.5 + 0.375, 2 * kSampleTime);
}

// The first string holds settings and no note, so it takes no time. The A of the second call then
// lasts 240 / 60 / 2 = 2.0 s.
TEST_F(SpeakerWavTest, TempoOctaveAndLengthPersistBetweenCalls) {
  speaker_.PlayMusic(0.0, "T60 O2 L2 ML");
  EXPECT_EQ(speaker_.Tempo(), 60);
  EXPECT_EQ(speaker_.Octave(), 2);
  EXPECT_EQ(speaker_.Length(), 2);
  speaker_.PlayMusic(0.0, "A");
  EXPECT_NEAR(speaker_.BusyUntil(), 2.0, 1e-9);  // a half note at 60 quarters a minute
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0].frequency, 440.0, 0.5);
  EXPECT_NEAR(sounds[0].Seconds(), 2.0, 2 * kSampleTime);  // legato persisted too
}

// A step past either end leaves the octave where it is: O6 > still plays 7040 Hz and O0 < still
// plays 110 Hz. O3 >> moves two octaves to 5, which is what the speaker keeps afterwards.
TEST_F(SpeakerWavTest, OctaveStepsClampAtTheEnds) {
  speaker_.PlayMusic(0.0, "O6 > A O0 < A O3 >> A");
  EXPECT_EQ(speaker_.Octave(), 5);
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_NEAR(sounds[0].frequency, 7040.0, 40.0);
  EXPECT_NEAR(sounds[1].frequency, 110.0, 0.2);
  EXPECT_NEAR(sounds[2].frequency, 3520.0, 10.0);
}

// Blanks are skipped even inside a number and between the letters of a command: "6 0" reads as 60
// and "m l" as ML. The dot after a blank still belongs to the note, making 1.0 * 1.5 = 1.5 s.
TEST_F(SpeakerWavTest, CaseAndBlanksDoNotMatter) {
  speaker_.PlayMusic(0.0, "t 6 0o2 m l a . ");
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0].frequency, 440.0, 0.5);
  EXPECT_NEAR(sounds[0].Seconds(), 1.5, 2 * kSampleTime);
}

// Durations are given in clock ticks of 1 / 18.2 s, so 18.2 ticks make one second.
TEST_F(SpeakerWavTest, PlayToneSoundsForClockTicks) {
  EXPECT_EQ(speaker_.PlayTone(0.0, 440.0, 18.2), 0.0);
  EXPECT_NEAR(speaker_.BusyUntil(), 1.0, 1e-9);
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0].frequency, 440.0, 0.5);
  EXPECT_NEAR(sounds[0].Seconds(), 1.0, 2 * kSampleTime);
}

TEST_F(SpeakerWavTest, BeepIs800HertzForAQuarterSecondAndReturnsAtOnce) {
  EXPECT_EQ(speaker_.Beep(2.0), 2.0);
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0].start, 2.0, kSampleTime);
  EXPECT_NEAR(sounds[0].frequency, 800.0, 1.0);
  EXPECT_NEAR(sounds[0].Seconds(), 0.25, 2 * kSampleTime);
}

// A tone of zero ticks acts as a stop. By 0.7 the C has sounded from 0 to 0.4375 and the D has
// been on since 0.5, so the D is cut after 0.2 s and the five notes behind it are dropped.
TEST_F(SpeakerWavTest, ZeroTicksStopsTheSoundAndEmptiesTheQueue) {
  speaker_.PlayMusic(0.0, "MB CDEFGAB");
  EXPECT_EQ(speaker_.Pending(0.0), 7);
  EXPECT_EQ(speaker_.PlayTone(0.7, 440.0, 0.0), 0.7);
  EXPECT_EQ(speaker_.Pending(0.7), 0);
  EXPECT_LE(speaker_.BusyUntil(), 0.7);
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 2u);                      // C, and D cut off
  EXPECT_NEAR(sounds[1].end, 0.7, 2 * kSampleTime);  // nothing after the stop
  // What comes next starts right away.
  speaker_.PlayTone(1.0, 440.0, 1.0);
  // The file is measured again after the new tone; the two earlier sounds are still in it, so the
  // tone is the last entry.
  EXPECT_NEAR(Measured().back().start, 1.0, 2 * kSampleTime);
}

TEST(PitchTableTest, MatchesTheClassicTable) {
  // Rows C to B, columns octave 0 to 6, in whole hertz.
  const int table[12][7] = {
      {65, 131, 262, 523, 1047, 2093, 4186},  {69, 139, 277, 554, 1109, 2218, 4435},
      {73, 147, 294, 587, 1175, 2350, 4699},  {78, 156, 311, 622, 1245, 2489, 4978},
      {82, 165, 330, 659, 1319, 2637, 5274},  {87, 175, 349, 699, 1397, 2794, 5588},
      {93, 185, 370, 740, 1480, 2960, 5920},  {98, 196, 392, 784, 1568, 3136, 6272},
      {104, 208, 415, 831, 1661, 3323, 6645}, {110, 220, 440, 880, 1760, 3520, 7040},
      {117, 233, 466, 932, 1865, 3730, 7459}, {123, 247, 494, 988, 1976, 3951, 7902}};
  // The index counts semitones from 0, one less than the number N takes in a music string. The
  // valid range is 0 to 83, and the indices just outside it give 0.
  for (int semitone = 0; semitone < 12; ++semitone) {
    for (int octave = 0; octave <= 6; ++octave) {
      EXPECT_EQ(Speaker::NoteFrequency(12 * octave + semitone), table[semitone][octave])
          << "octave " << octave << " semitone " << semitone;
    }
  }
  EXPECT_EQ(Speaker::NoteFrequency(-1), 0);
  EXPECT_EQ(Speaker::NoteFrequency(84), 0);
}

// Records what the speaker hands to its sink.
struct Recorded {
  double start;
  // In hertz; 0 stands for silence, such as the pause after a note.
  double frequency;
  double seconds;
};

// Keeps the calls as they come and does not work out their effect: Cancel notes its time but does
// not shorten the tones already recorded, so what remains audible after a stop has to be measured
// from the WAV file.
class RecordingSink : public SoundSink {
 public:
  void Tone(double start, double frequency, double seconds) override {
    tones.push_back({start, frequency, seconds});
  }
  void Cancel(double from) override { cancels.push_back(from); }
  std::vector<Recorded> tones;
  std::vector<double> cancels;

  // Drops the silences, so that a test can count or compare notes whatever their articulation.
  std::vector<Recorded> Audible() const {
    std::vector<Recorded> out;
    for (const Recorded& t : tones) {
      if (t.frequency > 0.0) out.push_back(t);
    }
    return out;
  }
};

class SpeakerTimelineTest : public ::testing::Test {
 protected:
  SpeakerTimelineTest() { speaker_.SetSink(&sink_); }
  // Tones follow each other with neither gap nor overlap from the first one on.
  void ExpectSeamless() const {
    // Starting at the second entry lets an empty or one-tone recording pass. Silences count as
    // entries, so a pause that was not sent to the sink would show up as a gap.
    for (size_t i = 1; i < sink_.tones.size(); ++i) {
      const Recorded& a = sink_.tones[i - 1];
      EXPECT_NEAR(sink_.tones[i].start, a.start + a.seconds, 1e-9) << "tone " << i;
    }
  }
  RecordingSink sink_;
  Speaker speaker_;
};

// The notes start at 10.0, 10.5 and 11.0, and the call returns at the last of these. The speaker
// stays busy until 11.5, as the closing pause of 0.0625 s belongs to the note.
TEST_F(SpeakerTimelineTest, ForegroundMusicReturnsWhenItsLastNoteStarts) {
  EXPECT_NEAR(speaker_.PlayMusic(10.0, "CDE"), 11.0, 1e-9);
  EXPECT_NEAR(speaker_.BusyUntil(), 11.5, 1e-9);  // incl. the last note's pause
  ASSERT_EQ(sink_.tones.size(), 6u);              // three tones, three pauses
  EXPECT_EQ(sink_.tones[0].start, 10.0);
  EXPECT_EQ(sink_.tones[0].frequency, 1047.0);
  EXPECT_EQ(sink_.tones[1].frequency, 0.0);
  EXPECT_NEAR(sink_.tones[1].seconds, 0.0625, 1e-12);
  ExpectSeamless();
}

// The tone of 9.1 ticks takes 0.5 s and runs from 1.0 to 1.5, behind the music. Legato notes send
// no pause to the sink, hence four entries and not six.
TEST_F(SpeakerTimelineTest, NewSoundQueuesBehindWhatStillPlays) {
  speaker_.PlayMusic(0.0, "ML MB C C");  // until 1.0
  speaker_.PlayTone(0.2, 440.0, 9.1);    // half a second, after the music
  // Without the switch back, the speaker would still be in background mode and the next tone would
  // return at 0.3 instead of at its start.
  speaker_.PlayMusic(0.3, "MF");
  EXPECT_NEAR(speaker_.PlayTone(0.3, 440.0, 9.1), 1.5, 1e-9);  // waits for its start
  ASSERT_EQ(sink_.tones.size(), 4u);
  EXPECT_NEAR(sink_.tones[2].start, 1.0, 1e-9);
  EXPECT_NEAR(sink_.tones[3].start, 1.5, 1e-9);
  ExpectSeamless();
  // Once everything has finished, a sound starts when it is asked for.
  speaker_.PlayTone(5.0, 440.0, 1.0);
  EXPECT_EQ(sink_.tones.back().start, 5.0);
}

// The note now playing counts as pending, and one that ends exactly at the time asked about does
// not: after 1.0 s two of the 32 are gone, and at 16.0 none is left.
TEST_F(SpeakerTimelineTest, BackgroundMusicReturnsAtOnceWhileTheQueueHoldsIt) {
  EXPECT_EQ(speaker_.PlayMusic(0.0, "MB"), 0.0);
  EXPECT_TRUE(speaker_.Background());
  std::string notes;
  for (int i = 0; i < 32; ++i) notes += "C";
  EXPECT_EQ(speaker_.PlayMusic(0.0, notes), 0.0);
  EXPECT_EQ(speaker_.Pending(0.0), 32);
  EXPECT_EQ(speaker_.Pending(1.0), 30);
  EXPECT_EQ(speaker_.Pending(16.0), 0);
}

// The queue holds 32 notes. A call that puts in more returns when the surplus has finished, here
// 40 - 32 = 8 notes of 0.5 s, at 4.0. A single tone is held by the same limit, so at 4.5 it waits
// until 5.0.
TEST_F(SpeakerTimelineTest, AFullQueueHoldsTheCallerUntilNotesHaveFinished) {
  speaker_.PlayMusic(0.0, "ML MB");
  std::string notes;
  for (int i = 0; i < 40; ++i) notes += "C";
  // 40 notes of half a second: the call returns once 8 have finished.
  EXPECT_NEAR(speaker_.PlayMusic(0.0, notes), 4.0, 1e-9);
  EXPECT_EQ(speaker_.Pending(4.0), 32);
  // Queue still full: one more note waits for one more to finish.
  EXPECT_NEAR(speaker_.PlayMusic(4.0, "C"), 4.5, 1e-9);
  EXPECT_NEAR(speaker_.PlayTone(4.5, 440.0, 18.2), 5.0, 1e-9);
  EXPECT_EQ(sink_.Audible().size(), 42u);
  ExpectSeamless();
}

// The tones run back to back: 0 to 1, 1 to 2, 2 to 3, and the last from 3. Background mode changes
// when the caller goes on, not when the tone sounds, so the third returns at 1.0 although it
// starts at 2.0.
TEST_F(SpeakerTimelineTest, BackgroundToneReturnsAtOnceForegroundToneWaits) {
  EXPECT_EQ(speaker_.PlayTone(0.0, 440.0, 18.2), 0.0);          // started: the caller goes on
  EXPECT_NEAR(speaker_.PlayTone(0.5, 440.0, 18.2), 1.0, 1e-9);  // waits for the one before
  speaker_.PlayMusic(1.0, "MB");
  EXPECT_EQ(speaker_.PlayTone(1.0, 440.0, 18.2), 1.0);
  speaker_.PlayMusic(1.0, "MF");
  EXPECT_FALSE(speaker_.Background());
  EXPECT_NEAR(speaker_.PlayTone(1.0, 440.0, 18.2), 3.0, 1e-9);  // behind the background tone
}

// The two foreground notes start at 0.0 and 0.5, so the call returns at 0.5. The third, queued
// after MB, starts at 1.0 and is not waited for.
TEST_F(SpeakerTimelineTest, ForegroundPartOfAMixedStringIsWaitedFor) {
  // Notes played before switching to the background still hold the caller until the last of
  // them starts.
  EXPECT_NEAR(speaker_.PlayMusic(0.0, "ML C C MB C"), 0.5, 1e-9);
  EXPECT_TRUE(speaker_.Background());
}

// MN, ML and MS set the articulation and, like MF, return to the foreground; the mode written
// last holds.
TEST_F(SpeakerTimelineTest, NormalLegatoStaccatoReturnToTheForeground) {
  const struct {
    const char* music;
    double articulation;
  } cases[] = {{"ML", 1.0}, {"MS", 0.75}, {"MN", 0.875}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music);
    // Every round starts from the background, so that the switch to the foreground can only come
    // from the command under test and not be left over from the round before.
    speaker_.PlayMusic(0.0, "MB");
    ASSERT_TRUE(speaker_.Background());
    speaker_.PlayMusic(0.0, c.music);
    EXPECT_EQ(speaker_.Articulation(), c.articulation);
    EXPECT_FALSE(speaker_.Background());
    speaker_.PlayMusic(0.0, std::string(c.music) + " MB");
    EXPECT_TRUE(speaker_.Background()) << "the mode written last holds";
    EXPECT_EQ(speaker_.Articulation(), c.articulation);
  }
}

// A bell takes 0.25 s and a gap of 0.05 s, so bells asked for at nearly the same time start at 0,
// 0.3 and 0.6. Beep returns the time it was given even when its bell has to wait.
TEST_F(SpeakerWavTest, EveryBellIsHeardOneAfterTheOther) {
  for (double t : {0.0, 0.01, 0.02}) EXPECT_EQ(speaker_.Beep(t), t);
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(sounds[i].start, 0.3 * static_cast<double>(i), 2 * kSampleTime) << i;
    EXPECT_NEAR(sounds[i].Seconds(), 0.25, 2 * kSampleTime) << i;
    EXPECT_NEAR(sounds[i].frequency, 800.0, 1.0) << i;
  }
}

// The bells that get through start at 0, 0.3, 0.6 and 0.9. A fifth would start at 1.2, more than a
// second after it was asked for, and is dropped.
TEST_F(SpeakerWavTest, TheBellBacklogIsBoundedToASecond) {
  for (int i = 0; i < 20; ++i) speaker_.Beep(0.001 * i);  // a stream of clicks
  // Four bells start within the first second; later ones were dropped.
  EXPECT_EQ(Measured().size(), 4u);
  // Once the backlog has rung out, a bell sounds at once again.
  speaker_.Beep(3.0);
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 5u);
  EXPECT_NEAR(sounds[4].start, 3.0, 2 * kSampleTime);
}

// The bell and its gap take 0.2 to 0.5 and push the music back by 0.3 s, so none of it is lost:
// 0.3 s of the first note and 0.5 s of the second follow, up to 1.3. These two are legato at one
// pitch and are measured as one sound, hence three sounds and not four.
TEST_F(SpeakerWavTest, ABellInterruptsBackgroundMusicWhichGoesOnAfterIt) {
  speaker_.PlayMusic(0.0, "ML MB O2 A A");  // 440 Hz, 0 to 1.0
  speaker_.Beep(0.2);
  EXPECT_EQ(speaker_.Pending(0.2), 2);
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_NEAR(sounds[0].frequency, 440.0, 1.0);
  EXPECT_NEAR(sounds[0].end, 0.2, 2 * kSampleTime);
  EXPECT_NEAR(sounds[1].start, 0.2, 2 * kSampleTime);  // the bell at once
  EXPECT_NEAR(sounds[1].frequency, 800.0, 1.0);
  EXPECT_NEAR(sounds[1].Seconds(), 0.25, 2 * kSampleTime);
  // The rest of the first note and the second one, after the bell's gap.
  EXPECT_NEAR(sounds[2].start, 0.5, 2 * kSampleTime);
  EXPECT_NEAR(sounds[2].end, 1.3, 2 * kSampleTime);
  EXPECT_NEAR(speaker_.BusyUntil(), 1.3, 1e-9);
}

// The music is cut where the bell broke in, at 0.1, and the rest of it is dropped. The bell is
// heard until 0.35, but the speaker counts as busy until 0.4 because the bell's gap is included.
TEST_F(SpeakerWavTest, StopSilencesTheMusicButNotTheBell) {
  speaker_.PlayMusic(0.0, "ML MB O2 A A A");
  speaker_.Beep(0.1);
  speaker_.Stop(0.2);
  EXPECT_EQ(speaker_.Pending(0.2), 0);
  const auto sounds = Measured();
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_NEAR(sounds[1].start, 0.1, 2 * kSampleTime);
  EXPECT_NEAR(sounds[1].end, 0.35, 2 * kSampleTime);  // the bell rang to its end
  EXPECT_NEAR(speaker_.BusyUntil(), 0.4, 1e-9);
  // What comes next follows the bell.
  speaker_.PlayMusic(0.2, "MF");
  EXPECT_NEAR(speaker_.PlayTone(0.2, 440.0, 1.0), 0.4, 1e-9);
}

// The sink is told to cancel only while a tone or music is due. The first tone lasts 100 / 18.2,
// about 5.5 s, so the stop at 1.0 cuts it, while the one at 10.0 finds nothing.
TEST_F(SpeakerTimelineTest, ZeroTicksCancelsTheSink) {
  speaker_.PlayTone(0.0, 440.0, 100.0);
  speaker_.PlayTone(1.0, 440.0, 0.0);
  ASSERT_EQ(sink_.cancels.size(), 1u);
  EXPECT_EQ(sink_.cancels[0], 1.0);
  speaker_.PlayTone(10.0, 440.0, 0.0);  // nothing plays: nothing to cancel
  EXPECT_EQ(sink_.cancels.size(), 1u);
  speaker_.Beep(20.0);
  speaker_.PlayTone(20.1, 440.0, 0.0);  // only the bell rings: it is left alone
  EXPECT_EQ(sink_.cancels.size(), 1u);
  EXPECT_NEAR(speaker_.BusyUntil(), 20.0 + Speaker::kBeepSeconds + Speaker::kBellGapSeconds, 1e-9);
}

struct RefusedTone {
  double frequency;
  double ticks;
};

// A frequency or a tick count as a name part: 440, Minus1, NaN, Infinity.
std::string ToneNumber(double value) {
  // NaN and infinity are caught before the cast below, since converting them to an integer is
  // undefined. The cast drops fractions, so two cases that differ only after the decimal point
  // would get the same name.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "MinusInfinity" : "Infinity";
  return ::velm::testing::CaseNumber(static_cast<long long>(value));
}

class RefusedToneTest : public SpeakerTimelineTest,
                        public ::testing::WithParamInterface<RefusedTone> {};

// A refused tone leaves no trace: the caller goes on at the time it passed in, and neither the
// sink nor the queue gets anything.
TEST_P(RefusedToneTest, IsSkipped) {
  const RefusedTone& c = GetParam();
  EXPECT_EQ(speaker_.PlayTone(3.0, c.frequency, c.ticks), 3.0);
  EXPECT_TRUE(sink_.tones.empty());
  EXPECT_EQ(speaker_.Pending(3.0), 0);
}

// The accepted ranges are 37 to 32767 Hz and up to 65535 ticks, and the cases sit just outside
// them. NaN needs its own cases because comparisons such as less-than and greater-than are false
// for it, so a check that only looks for values too low or too high would let it through.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, RefusedToneTest,
    ::testing::Values(RefusedTone{36.0, 10.0}, RefusedTone{-440.0, 10.0},
                      RefusedTone{32768.0, 10.0}, RefusedTone{440.0, -1.0},
                      RefusedTone{440.0, 65536.0}, RefusedTone{std::nan(""), 10.0},
                      RefusedTone{440.0, std::nan("")},
                      RefusedTone{440.0, std::numeric_limits<double>::infinity()}),
    [](const auto& testCase) {
      return "Frequency" + ToneNumber(testCase.param.frequency) + "_Ticks" +
             ToneNumber(testCase.param.ticks);
    });

// The longest tone, 65535 ticks, lasts about 3600.8 s. It is queued behind the first one.
TEST_F(SpeakerTimelineTest, RangeEndsAreAccepted) {
  speaker_.PlayTone(0.0, 37.0, 1.0);
  speaker_.PlayTone(0.0, 32767.0, 65535.0);
  ASSERT_EQ(sink_.tones.size(), 2u);
  EXPECT_NEAR(sink_.tones[1].seconds, 65535.0 / 18.2, 1e-6);
}

// Bad music text: the offending command is skipped, the rest plays.
struct BadMusic {
  const char* music;
  std::vector<double> frequencies;  // of the audible tones, in order
  // Octave, length and tempo are those in force after the string; a refused setting leaves the one
  // before it, at first 4, 4 and 120.
  int octave;
  int length;
  int tempo;
};

class BadMusicTest : public SpeakerTimelineTest, public ::testing::WithParamInterface<BadMusic> {};

TEST_P(BadMusicTest, SkipsTheOffendingCommand) {
  const BadMusic& c = GetParam();
  EXPECT_NO_THROW(speaker_.PlayMusic(0.0, c.music));
  std::vector<double> heard;
  for (const Recorded& t : sink_.Audible()) heard.push_back(t.frequency);
  EXPECT_EQ(heard, c.frequencies);
  EXPECT_EQ(speaker_.Octave(), c.octave);
  EXPECT_EQ(speaker_.Length(), c.length);
  EXPECT_EQ(speaker_.Tempo(), c.tempo);
  ExpectSeamless();
}

// A note with a bad part is dropped whole: C65 does not fall back to the default length, and B#,
// E#, F- and C- are not moved to the neighbouring key. An unknown letter or a "=name;" form is
// skipped through its semicolon; otherwise the "e" of "Xtune;" would be heard as a note. The
// numbers with many digits do not fit in 32 bits and must be refused like O9 rather than wrap into
// range.
INSTANTIATE_TEST_SUITE_P(
    Music, BadMusicTest,
    ::testing::Values(
        BadMusic{"", {}, 4, 4, 120}, BadMusic{"Z C", {1047}, 4, 4, 120},
        BadMusic{"O9 A", {1760}, 4, 4, 120}, BadMusic{"O A", {1760}, 4, 4, 120},
        BadMusic{"B# C", {1047}, 4, 4, 120}, BadMusic{"E# F- C- G", {1568}, 4, 4, 120},
        BadMusic{"C65 D", {1175}, 4, 4, 120}, BadMusic{"L0 L65 L", {}, 4, 4, 120},
        BadMusic{"T31 T256 T300 T", {}, 4, 4, 120}, BadMusic{"N85 N", {}, 4, 4, 120},
        BadMusic{"P0 P65 P C", {1047}, 4, 4, 120}, BadMusic{"MX C", {1047}, 4, 4, 120},
        BadMusic{"5 C", {1047}, 4, 4, 120}, BadMusic{"Xtune; C", {1047}, 4, 4, 120},
        BadMusic{"T=t; C", {1047}, 4, 4, 120}, BadMusic{"C=n; D", {1175}, 4, 4, 120},
        BadMusic{"N=n;P=n;O=n;L=n; D", {1175}, 4, 4, 120}, BadMusic{"T150;C", {1047}, 4, 4, 150},
        BadMusic{";;,!?.C", {1047}, 4, 4, 120},
        BadMusic{"O99999999999999 L99999999999 C", {1047}, 4, 4, 120},
        BadMusic{"C.................................................", {}, 4, 4, 120},
        BadMusic{"ay CDE", {1760, 1047, 1175, 1319}, 4, 4, 120}, BadMusic{">L16<", {}, 4, 16, 120},
        BadMusic{">L1e#<", {}, 4, 1, 120}, BadMusic{"M", {}, 4, 4, 120},
        BadMusic{"C#", {1109}, 4, 4, 120}, BadMusic{"N1 N84", {65, 7902}, 4, 4, 120}),
    [](const auto& testCase) { return ::velm::testing::CaseName(testCase.param.music); });

TEST_F(SpeakerTimelineTest, RandomTextNeverThrowsAndKeepsTheTimelineInOrder) {
  // The fixed seed makes a failing run repeatable with the same standard library; the distribution
  // may pick differently in another one.
  std::mt19937 random(12345);
  // The last two bytes lie above 127 and are negative where char is signed, which matters to
  // character tests and table lookups.
  const std::string alphabet = "ABCDEFGNOLTPMXabcdefg#+-<>.;=0123456789 !\t\x80\xff";
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  double now = 0.0;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += alphabet[pick(random)];
    const double until = speaker_.PlayMusic(now, text);
    ASSERT_GE(until, now);
    ASSERT_TRUE(std::isfinite(until));
    // The next string comes just after the caller is released, often while the last note still
    // sounds, so the queue carries over from round to round.
    now = until + 0.01;
    EXPECT_GE(speaker_.Octave(), 0);
    EXPECT_LE(speaker_.Octave(), 6);
    EXPECT_GE(speaker_.Tempo(), 32);
    EXPECT_LE(speaker_.Tempo(), 255);
  }
  // Gaps are allowed here, unlike in ExpectSeamless, because the speaker may fall silent between
  // two strings. Overlaps are not, beyond a billionth of a second for rounding.
  for (size_t i = 1; i < sink_.tones.size(); ++i) {
    EXPECT_GE(sink_.tones[i].start + 1e-9, sink_.tones[i - 1].start + sink_.tones[i - 1].seconds);
  }
}

}  // namespace
}  // namespace velm
