// The speaker's samples for the window's sound: exact frequencies, no clicks at tone edges,
// silence where nothing sounds.
#ifdef VELM_HAVE_SDL

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "host/sdl/tone_timeline.h"

namespace velm {
namespace {

constexpr int kRate = 44100;

std::vector<int16_t> Render(ToneTimeline& timeline, double from, double seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(std::lround(seconds * kRate)));
  timeline.Render(from, static_cast<int>(samples.size()), samples.data());
  return samples;
}

// Rising edges (from below zero to zero or above) in the samples.
int RisingEdges(const std::vector<int16_t>& samples, size_t begin, size_t end) {
  int edges = 0;
  for (size_t i = begin + 1; i < end; ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) ++edges;
  }
  return edges;
}

int MaxStep(const std::vector<int16_t>& samples, size_t begin, size_t end) {
  int step = 0;
  int previous = begin == 0 ? 0 : samples[begin - 1];
  for (size_t i = begin; i < end; ++i) {
    step = std::max(step, std::abs(samples[i] - previous));
    previous = samples[i];
  }
  return step;
}

TEST(ToneTimeline, SquareWaveHasTheExactFrequency) {
  for (double frequency : {440.0, 800.0, 1047.0, 37.0, 4186.0}) {
    ToneTimeline timeline(kRate);
    timeline.Add(0.0, frequency, 2.0);
    const std::vector<int16_t> samples = Render(timeline, 0.0, 2.0);
    // One rising edge a period; over a second the count is the frequency, to within one.
    const int edges = RisingEdges(samples, kRate / 2, kRate / 2 + kRate);
    EXPECT_NEAR(edges, frequency, 1.0) << frequency;
  }
}

TEST(ToneTimeline, ToneLastsItsLengthAndNoLonger) {
  ToneTimeline timeline(kRate);
  timeline.Add(0.1, 1000.0, 0.25);
  const std::vector<int16_t> samples = Render(timeline, 0.0, 0.5);
  const auto first = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
  const auto last =
      std::find_if(samples.rbegin(), samples.rend(), [](int16_t s) { return s != 0; });
  ASSERT_NE(first, samples.end());
  const double start = static_cast<double>(first - samples.begin()) / kRate;
  const double end = static_cast<double>(samples.rend() - last) / kRate;
  EXPECT_NEAR(start, 0.1, 2.0 / kRate);
  // The fade-out adds under a millisecond.
  EXPECT_NEAR(end, 0.35, 1.0 / 1000.0);
}

TEST(ToneTimeline, EdgesOfATonesAreRampedNotStepped) {
  ToneTimeline timeline(kRate);
  timeline.Add(0.01, 1000.0, 0.02);
  const std::vector<int16_t> samples = Render(timeline, 0.0, 0.05);
  const int fullStep = 2 * ToneTimeline::kAmplitude;  // the wave's own edges
  const size_t onset = static_cast<size_t>(0.01 * kRate);
  const size_t offset = static_cast<size_t>(0.03 * kRate);
  // Around the start and the end no sample jumps by more than a ramp step, where an unramped
  // start would jump from 0 to the full amplitude.
  const int rampStep = ToneTimeline::kAmplitude / ToneTimeline::kRampSamples + 1;
  EXPECT_LE(MaxStep(samples, onset - 2, onset + 8), rampStep);
  // After the end the wave fades out linearly to nothing.
  const int ramp = ToneTimeline::kRampSamples;
  for (int k = 1; k <= ramp; ++k) {
    EXPECT_LE(std::abs(samples[offset + static_cast<size_t>(k)]),
              ToneTimeline::kAmplitude * (ramp - k + 1) / ramp)
        << k;
  }
  EXPECT_EQ(samples[offset + static_cast<size_t>(ramp) + 1], 0);
  // A wave edge in the middle of the tone is a full step: this is a square wave.
  EXPECT_EQ(MaxStep(samples, onset + 100, offset - 100), fullStep);
}

TEST(ToneTimeline, BackToBackTonesDoNotFadeBetweenThem) {
  ToneTimeline timeline(kRate);
  timeline.Add(0.0, 500.0, 0.1);
  timeline.Add(0.1, 700.0, 0.1);
  const std::vector<int16_t> samples = Render(timeline, 0.0, 0.2);
  const size_t joint = static_cast<size_t>(0.1 * kRate);
  int peak = 0;
  for (size_t i = joint - 5; i < joint + 5; ++i) peak = std::max(peak, std::abs(samples[i]));
  EXPECT_EQ(peak, ToneTimeline::kAmplitude);
  EXPECT_NEAR(RisingEdges(samples, joint, samples.size()), 70, 1);
}

TEST(ToneTimeline, RestsAndInaudibleTonesAreSilent) {
  ToneTimeline timeline(kRate);
  timeline.Add(0.0, 0.0, 0.1);      // a rest
  timeline.Add(0.1, 32767.0, 0.1);  // SOUND 32767: a timed silence
  timeline.Add(0.2, 5.0, 0.1);
  const std::vector<int16_t> samples = Render(timeline, 0.0, 0.3);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; }));
  EXPECT_TRUE(timeline.SilentFrom(0.0));
}

TEST(ToneTimeline, RenderingInPiecesGivesTheSameSamples) {
  ToneTimeline whole(kRate);
  ToneTimeline pieces(kRate);
  for (ToneTimeline* t : {&whole, &pieces}) {
    t->Add(0.0, 523.0, 0.05);
    t->Add(0.06, 659.0, 0.05);
  }
  const std::vector<int16_t> expected = Render(whole, 0.0, 0.12);
  std::vector<int16_t> got;
  for (int i = 0; i < 12; ++i) {
    const std::vector<int16_t> piece = Render(pieces, i * 0.01, 0.01);
    got.insert(got.end(), piece.begin(), piece.end());
  }
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_EQ(got, expected);
}

TEST(ToneTimeline, CancelCutsTheRest) {
  ToneTimeline timeline(kRate);
  timeline.Add(0.0, 440.0, 1.0);
  timeline.Add(1.0, 880.0, 1.0);
  timeline.Cancel(0.5);
  EXPECT_NEAR(timeline.End(), 0.5, 1e-9);
  EXPECT_EQ(timeline.Tones(), 1u);
  const std::vector<int16_t> samples = Render(timeline, 0.0, 1.5);
  const size_t after = static_cast<size_t>(0.51 * kRate);
  EXPECT_TRUE(std::all_of(samples.begin() + static_cast<long>(after), samples.end(),
                          [](int16_t s) { return s == 0; }));
  EXPECT_NE(samples[static_cast<size_t>(0.25 * kRate)], 0);
}

TEST(ToneTimeline, AToneLaidOverLaterOnesReplacesThem) {
  ToneTimeline timeline(kRate);
  timeline.Add(0.0, 440.0, 1.0);
  timeline.Add(0.5, 880.0, 0.25);
  EXPECT_EQ(timeline.Tones(), 2u);
  EXPECT_NEAR(timeline.End(), 0.75, 1e-9);
  const std::vector<int16_t> samples = Render(timeline, 0.0, 1.0);
  EXPECT_NEAR(
      RisingEdges(samples, static_cast<size_t>(0.5 * kRate), static_cast<size_t>(0.75 * kRate)),
      220, 1);
}

TEST(ToneTimeline, DropBeforeForgetsFinishedTonesButKeepsTheEnd) {
  ToneTimeline timeline(kRate);
  timeline.Add(0.0, 440.0, 0.1);
  timeline.Add(0.1, 440.0, 0.1);
  timeline.DropBefore(0.15);
  EXPECT_EQ(timeline.Tones(), 1u);
  timeline.DropBefore(0.5);
  EXPECT_EQ(timeline.Tones(), 0u);
  EXPECT_NEAR(timeline.End(), 0.2, 1e-9);
  EXPECT_TRUE(timeline.SilentFrom(0.5));
}

TEST(ToneTimeline, ZeroLengthTonesAreIgnored) {
  ToneTimeline timeline(kRate);
  timeline.Add(0.0, 440.0, 0.0);
  timeline.Add(0.0, 440.0, -1.0);
  EXPECT_EQ(timeline.Tones(), 0u);
}

}  // namespace
}  // namespace velm

#endif  // VELM_HAVE_SDL
