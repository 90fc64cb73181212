// The window's sound through SDL's audio queue, on SDL's "disk" driver, which plays in real time
// into a file: the tones arrive whole, at their frequencies, back to back without gaps, and a
// cancelled tone stops.
#ifdef VELM_HAVE_SDL

#include "host/sdl/sdl_audio_sink.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/devices/clock.h"
#include "platform/devices/speaker.h"
#include "support/temp_folder.h"
#include "support/wav_file.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

class SdlAudioSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "disk");
  }
  void TearDown() override { unsetenv("SDL_DISKAUDIOFILE"); }

  // Plays for `seconds` of real time, pumping as the host's polls do, and returns what the
  // device played. `later`, when given, is called once `laterAt` seconds after the start.
  std::vector<int16_t> Play(const std::function<void(SdlAudioSink&, double)>& schedule,
                            double seconds,
                            const std::function<void(SdlAudioSink&, double)>& later = {},
                            double laterAt = 0.0) {
    const Clock clock = Clock::Real();
    {
      SdlAudioSink sink(clock);
      std::string error;
      if (!sink.Open(error)) {
        ADD_FAILURE() << "no disk audio: " << error;
        return {};
      }
      const double start = clock.Elapsed();
      schedule(sink, start);
      bool laterDone = !later;
      while (clock.Elapsed() - start < seconds) {
        if (!laterDone && clock.Elapsed() - start >= laterAt) {
          later(sink, clock.Elapsed());
          laterDone = true;
        }
        sink.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    std::ifstream in(path_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  testing::TempFolder temp_;
  fs::path path_ = temp_ / "audio.raw";
};

constexpr int kRate = SdlAudioSink::kSampleRate;

// First and one past the last sample that is not silent.
std::pair<size_t, size_t> SoundingSpan(const std::vector<int16_t>& samples) {
  const auto first = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
  const auto last =
      std::find_if(samples.rbegin(), samples.rend(), [](int16_t s) { return s != 0; });
  if (first == samples.end()) return {0, 0};
  return {static_cast<size_t>(first - samples.begin()), static_cast<size_t>(samples.rend() - last)};
}

int RisingEdges(const std::vector<int16_t>& samples, size_t begin, size_t end) {
  int edges = 0;
  for (size_t i = begin + 1; i < end && i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) ++edges;
  }
  return edges;
}

TEST_F(SdlAudioSinkTest, BackToBackTonesPlayWholeAtTheirFrequencies) {
  const std::vector<int16_t> samples = Play(
      [](SdlAudioSink& sink, double now) {
        // A background tune: laid down ahead, played while the program goes on.
        sink.Tone(now + 0.05, 1000.0, 0.2);
        sink.Tone(now + 0.25, 500.0, 0.2);
      },
      0.8);
  const auto [begin, end] = SoundingSpan(samples);
  ASSERT_GT(end, begin) << "nothing was played";
  // 0.4 s of sound and the fade-out: the queue neither cut nor stretched it.
  EXPECT_NEAR(static_cast<double>(end - begin) / kRate, 0.4, 0.002);
  const size_t joint = begin + static_cast<size_t>(0.2 * kRate);
  EXPECT_NEAR(RisingEdges(samples, begin, joint), 200, 2);
  EXPECT_NEAR(RisingEdges(samples, joint, end), 100, 2);
  // No gap between the two tones.
  int peak = 0;
  for (size_t i = joint - 20; i < joint + 20; ++i) peak = std::max(peak, std::abs(samples[i]));
  EXPECT_EQ(peak, ToneTimeline::kAmplitude);
  // The start is ramped: the first sample is a small step from silence.
  EXPECT_LE(std::abs(samples[begin]), ToneTimeline::kAmplitude / ToneTimeline::kRampSamples + 1);
}

TEST_F(SdlAudioSinkTest, AToneAfterTheQueueRanDryPlaysWhole) {
  const std::vector<int16_t> samples = Play(
      [](SdlAudioSink& sink, double now) {
        sink.Tone(now, 800.0, 0.1);
        // Much later than the lead: the queue runs dry in between.
        sink.Tone(now + 0.4, 800.0, 0.1);
      },
      0.8);
  const auto [begin, end] = SoundingSpan(samples);
  ASSERT_GT(end, begin);
  int sounding = 0;
  for (size_t i = begin; i < end; ++i) sounding += samples[i] != 0 ? 1 : 0;
  EXPECT_NEAR(static_cast<double>(sounding) / kRate, 0.2, 0.01);
  EXPECT_NEAR(RisingEdges(samples, begin, end), 160, 3);
}

TEST_F(SdlAudioSinkTest, CancelStopsTheRest) {
  const std::vector<int16_t> samples = Play(
      [](SdlAudioSink& sink, double now) {
        sink.Tone(now, 600.0, 2.0);
        sink.Tone(now + 2.0, 700.0, 2.0);
        sink.Cancel(now);  // SOUND with duration 0 right away
      },
      0.5);
  const auto [begin, end] = SoundingSpan(samples);
  // At most what was queued ahead plays out.
  EXPECT_LE(static_cast<double>(end - begin) / kRate, SdlAudioSink::kLeadSeconds + 0.01);
}

TEST_F(SdlAudioSinkTest, BackgroundMusicOfTheSpeakerPlaysWhileTheProgramGoesOn) {
  const std::vector<int16_t> samples = Play(
      [](SdlAudioSink& sink, double now) {
        Speaker speaker;
        speaker.SetSink(&sink);
        // O2 A is 440 Hz; a quarter note at T120 lasts 0.5 s, of which MN sounds 7/8.
        EXPECT_LE(speaker.PlayMusic(now, "MB T120 O2 L4 A"), now) << "background: no wait";
      },
      0.9);
  const auto [begin, end] = SoundingSpan(samples);
  ASSERT_GT(end, begin);
  EXPECT_NEAR(static_cast<double>(end - begin) / kRate, 0.4375, 0.002);
  EXPECT_NEAR(RisingEdges(samples, begin, end), 0.4375 * 440, 2);
}

TEST_F(SdlAudioSinkTest, ABellDuringMusicIsHeardWholeAndTheMusicGoesOn) {
  Speaker speaker;
  const std::vector<int16_t> samples = Play(
      [&](SdlAudioSink& sink, double now) {
        speaker.SetSink(&sink);
        speaker.PlayMusic(now, "ML MB T120 O2 A1");  // 440 Hz for 2 s
      },
      1.0, [&](SdlAudioSink&, double now) { speaker.Beep(now); }, 0.2);
  speaker.SetSink(nullptr);
  // Pitches roughly, and fragments at the joints left out: the cut from one wave to the next
  // leaves a stray half-wave there.
  std::vector<velm::testing::HeardSound> sounds;
  for (const auto& sound : velm::testing::HeardSounds(samples, kRate)) {
    if (sound.Seconds() > 0.005) sounds.push_back(sound);
  }
  ASSERT_GE(sounds.size(), 3u);
  EXPECT_NEAR(sounds[0].frequency, 440.0, 5.0);
  EXPECT_NEAR(sounds[1].frequency, 800.0, 5.0);
  // Not cut by what the device had queued ahead when the bell came.
  EXPECT_NEAR(sounds[1].Seconds(), Speaker::kBeepSeconds, 0.005);
  EXPECT_NEAR(sounds[2].frequency, 440.0, 5.0);
}

TEST_F(SdlAudioSinkTest, SilenceQueuesNothing) {
  const std::vector<int16_t> samples = Play(
      [](SdlAudioSink& sink, double now) {
        sink.Tone(now, 0.0, 0.2);
        sink.Tone(now + 0.2, 32767.0, 0.2);
      },
      0.5);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; }));
}

}  // namespace
}  // namespace velm

#endif  // VELM_HAVE_SDL
