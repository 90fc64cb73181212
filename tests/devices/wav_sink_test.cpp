#include "host/wav_sink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/wav_file.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

class WavSinkTest : public ::testing::Test {
 protected:
  // Reads the file as it stands, without flushing. A file that cannot be opened gives an empty
  // vector, which the size checks then catch.
  std::vector<uint8_t> ReadBytes(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Starts at the highest byte and shifts down, so the bytes 44 AC 00 00 give 0xAC44 = 44100. It
  // does not check the range: the vector must hold all the bytes asked for, and at most four fit
  // the result.
  static uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<size_t>(i)];
    return v;
  }
  // The samples in the file once everything scheduled is written.
  static std::vector<int16_t> Flushed(WavSink& sink, const fs::path& path) {
    EXPECT_TRUE(sink.Flush());
    return velm::testing::ReadWavSamples(path.string());
  }
  // A tag has no terminating zero in the file, so its length of four is given explicitly.
  static std::string Tag(const std::vector<uint8_t>& b, size_t at) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
  }

  testing::TempFolder temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(WavSinkTest, WritesAValidMonoPcmFile) {
  const fs::path path = dir_ / "out.wav";
  WavSink sink(path.string());
  sink.Tone(0.5, 1000.0, 0.25);
  const std::vector<int16_t> written = Flushed(sink, path);
  const std::vector<uint8_t> b = ReadBytes(path);
  const size_t samples = written.size();
  // The silence before the tone is written as well: 0.5 + 0.25 s make 33075 samples.
  EXPECT_EQ(samples, static_cast<size_t>(0.75 * WavSink::kSampleRate));
  ASSERT_EQ(b.size(), 44 + 2 * samples);
  EXPECT_EQ(Tag(b, 0), "RIFF");
  // The RIFF size leaves out the tag and the size field themselves, eight bytes together.
  EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
  EXPECT_EQ(Tag(b, 8), "WAVE");
  EXPECT_EQ(Tag(b, 12), "fmt ");
  EXPECT_EQ(Le(b, 16, 4), 16u);
  EXPECT_EQ(Le(b, 20, 2), 1u);  // PCM
  EXPECT_EQ(Le(b, 22, 2), 1u);  // mono
  EXPECT_EQ(Le(b, 24, 4), 44100u);
  EXPECT_EQ(Le(b, 28, 4), 88200u);
  EXPECT_EQ(Le(b, 32, 2), 2u);
  EXPECT_EQ(Le(b, 34, 2), 16u);
  EXPECT_EQ(Tag(b, 36), "data");
  EXPECT_EQ(Le(b, 40, 4), 2 * samples);
  // The samples as written, little-endian.
  for (size_t i = 0; i < samples; i += 997) {
    EXPECT_EQ(static_cast<int16_t>(Le(b, 44 + 2 * i, 2)), written[i]) << i;
  }
}

TEST_F(WavSinkTest, SilenceUntilTheToneThenASquareWave) {
  WavSink sink((dir_ / "square.wav").string());
  sink.Tone(1.0, 441.0, 0.1);  // 100 samples a period
  const auto s = Flushed(sink, dir_ / "square.wav");
  ASSERT_EQ(s.size(), 44100u + 4410u);
  for (size_t i = 0; i < 44100; ++i) ASSERT_EQ(s[i], 0) << i;
  // The wave starts on its high half: 44100 / 441 = 100 samples a period, 50 above zero and 50
  // below, with equal strength.
  for (size_t i = 0; i < 50; ++i) EXPECT_GT(s[44100 + i], 0) << i;
  for (size_t i = 50; i < 100; ++i) EXPECT_LT(s[44100 + i], 0) << i;
  EXPECT_GT(s[44200], 0);
  EXPECT_EQ(s[44100], -s[44150]);
}

TEST_F(WavSinkTest, SilentAndUnsampleableTonesWriteZeros) {
  WavSink sink((dir_ / "quiet.wav").string());
  sink.Tone(0.0, 0.0, 0.5);
  // This pitch lies above half the sample rate, 22050 Hz, so samples cannot represent it. It is
  // written as silence but still takes its half second.
  sink.Tone(0.5, 32767.0, 0.5);
  const auto s = Flushed(sink, dir_ / "quiet.wav");
  EXPECT_EQ(s.size(), 44100u);
  for (int16_t v : s) ASSERT_EQ(v, 0);
}

TEST_F(WavSinkTest, CancelCutsEverythingFromThatMoment) {
  WavSink sink((dir_ / "cut.wav").string());
  sink.Tone(0.0, 500.0, 1.0);
  sink.Tone(1.0, 600.0, 1.0);
  // The first tone is shortened to 0.5 s and the second removed whole. No silence fills the cut
  // part, so the file ends at 22050 samples.
  sink.Cancel(0.5);
  sink.Cancel(2.0);  // beyond the end: nothing to cut
  EXPECT_EQ(Flushed(sink, dir_ / "cut.wav").size(), 22050u);
}

TEST_F(WavSinkTest, DestructorWritesTheFile) {
  const fs::path path = dir_ / "auto.wav";
  {
    WavSink sink(path.string());
    sink.Tone(0.0, 440.0, 0.01);
  }
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 44u + 2u * 441u);
}

TEST_F(WavSinkTest, AnEmptyRunStillGivesAValidFile) {
  const fs::path path = dir_ / "empty.wav";
  { WavSink sink(path.string()); }
  const std::vector<uint8_t> b = ReadBytes(path);
  ASSERT_EQ(b.size(), 44u);
  EXPECT_EQ(Tag(b, 36), "data");
  EXPECT_EQ(Le(b, 40, 4), 0u);
}

TEST_F(WavSinkTest, FlushReportsAFileItCannotWrite) {
  // The parent folders do not exist, so the file cannot be opened. Building the sink still
  // succeeds, and the failure shows only in the result of the flush.
  WavSink sink((dir_ / "missing" / "folder" / "x.wav").string());
  sink.Tone(0.0, 440.0, 0.01);
  EXPECT_FALSE(sink.Flush());
}

TEST_F(WavSinkTest, IgnoresNonsenseTimes) {
  WavSink sink((dir_ / "odd.wav").string());
  sink.Tone(-1.0, 440.0, 0.5);  // the part before the timeline's start is lost
  sink.Tone(0.0, 440.0, -1.0);
  // A start at infinity would ask for endless silence before the tone, so it has to be dropped and
  // not padded.
  sink.Tone(std::numeric_limits<double>::infinity(), 440.0, 1.0);
  sink.Tone(0.0, 440.0, std::nan(""));
  EXPECT_EQ(Flushed(sink, dir_ / "odd.wav").size(), 0u);
}

TEST_F(WavSinkTest, SamplesReachTheFileAsTheClockPasses) {
  const fs::path path = dir_ / "stream.wav";
  WavSink sink(path.string());
  sink.Tone(0.0, 441.0, 1800.0);  // half an hour
  // The tone is held as one entry, not as its 79 million samples, and stays held until its end has
  // been written.
  EXPECT_EQ(sink.Held(), 1u);
  sink.Advance(2.0);
  EXPECT_EQ(sink.Written(), 2u * 44100u);
  // The data are in the file already, before any flush.
  EXPECT_EQ(fs::file_size(path), 44u + 4u * 44100u);
  // A long silence after the tone: nothing is held while it is written.
  sink.Advance(10.0);
  EXPECT_EQ(sink.Written(), 10u * 44100u);
  EXPECT_EQ(sink.Held(), 1u);
}

TEST_F(WavSinkTest, ToneAndCancelAfterAnAdvanceKeepWhatIsWritten) {
  const fs::path path = dir_ / "late.wav";
  WavSink sink(path.string());
  sink.Tone(0.0, 441.0, 2.0);
  sink.Advance(1.0);
  // The first 44100 samples are already in the file and stay, so the cut takes effect at 1.0 and
  // not at 0.5. Silence then fills the time until the new tone at 1.5, sample 66150.
  sink.Cancel(0.5);  // before the written end: only the rest is cut
  sink.Tone(1.5, 882.0, 0.5);
  const auto s = Flushed(sink, path);
  ASSERT_EQ(s.size(), 2u * 44100u);
  EXPECT_NE(s[44100 - 1], 0);  // the first second stayed
  for (size_t i = 44100; i < 66150; ++i) ASSERT_EQ(s[i], 0) << i;
  EXPECT_GT(s[66150], 0);  // the new tone from 1.5 s on a rising edge
}

TEST_F(WavSinkTest, FinishEndsTheFileWhereTheMachineEnded) {
  const fs::path path = dir_ / "end.wav";
  WavSink sink(path.string());
  sink.Tone(0.0, 441.0, 0.5);
  sink.Tone(10.0, 441.0, 5.0);  // a tone the run never reaches
  // The file ends at 1.5 * 44100 = 66150 samples: silence fills the time after the first tone, and
  // the tone at 10.0 is dropped.
  ASSERT_TRUE(sink.Finish(1.5));
  const std::vector<uint8_t> b = ReadBytes(path);
  ASSERT_EQ(b.size(), 44u + 2u * 66150u);
  EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
  EXPECT_EQ(Le(b, 40, 4), 2u * 66150u);
  const auto s = velm::testing::ReadWavSamples(path.string());
  for (size_t i = 22050; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
  // Later calls change nothing, the destructor included.
  sink.Tone(1.5, 441.0, 1.0);
  // Finishing again still reports success but does not lengthen the file to 5.0 s.
  EXPECT_TRUE(sink.Finish(5.0));
  EXPECT_EQ(fs::file_size(path), b.size());
}

TEST_F(WavSinkTest, FinishReportsAFileItCannotWrite) {
  WavSink sink((dir_ / "missing" / "x.wav").string());
  EXPECT_FALSE(sink.Finish(1.0));
}

// A file that reaches the most samples it may hold stops there and says so once, when it
// happens; the real limit (13.5 hours) is too long for a test, so the sink is given a small one.
TEST_F(WavSinkTest, AFullFileStopsAndSaysSoOnceWhenItHappens) {
  const fs::path path = dir_ / "full.wav";
  std::ostringstream terminal;
  const uint64_t limit = 2 * WavSink::kSampleRate + WavSink::kSampleRate / 2;  // 2.5 s
  WavSink sink(path.string(), &terminal, limit);
  sink.Tone(0.0, 440.0, 10.0);
  sink.Advance(2.0);
  EXPECT_EQ(terminal.str(), "") << "not full yet";
  sink.Advance(3.0);
  const std::string note = terminal.str();
  EXPECT_EQ(note, "velm: the sound file " + path.string() +
                      " is full after 0:00:02 of sound, the most a WAV file holds; the rest of "
                      "the run is not recorded\n");
  sink.Advance(9.0);
  EXPECT_TRUE(sink.Finish(12.0));
  EXPECT_EQ(terminal.str(), note) << "said once";
  EXPECT_EQ(velm::testing::ReadWavSamples(path.string()).size(), limit);
}

}  // namespace
}  // namespace velm
