/*
 * Turns tones scheduled in emulated seconds into 16-bit samples appended to a file. Tone and
 * Cancel only edit a queue of sample ranges; Advance, Flush and Finish render that queue through
 * WriteUntil. The count in written_ divides samples already in the file, which stay as they are,
 * from those a later call can still replace. The header goes out first with a length of zero, and
 * Complete rewrites it with the real one. Once Finish has run, the other calls leave the file
 * alone.
 */
#include "host/wav_sink.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/output_file.h"

namespace velm {

namespace {

constexpr int16_t kAmplitude = 8000;
// Above half the sample rate a square wave cannot be sampled: such tones (32767 Hz is the
// customary "inaudible" one) are written as silence.
constexpr double kHighestFrequency = WavSink::kSampleRate / 2.0;
constexpr size_t kHeaderBytes = 44;
// Samples rendered and written at once.
constexpr size_t kChunkSamples = 8192;

// Lowest byte first whatever the host's byte order: 44100 (0xAC44) in 2 bytes becomes 0x44, 0xAC.
template <size_t N>
void PutLe(std::array<char, N>& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

std::array<char, kHeaderBytes> Header(uint64_t samples) {
  // Fits 32 bits because maxSamples_ is capped at kMaxSamples, which leaves room for the 36 added
  // below.
  const uint32_t dataBytes = static_cast<uint32_t>(samples * 2);
  std::array<char, kHeaderBytes> h{};
  const auto tag = [&](size_t at, const char* text) { std::copy(text, text + 4, h.begin() + at); };
  tag(0, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 100 samples
  // give 200 data bytes and 236 here.
  PutLe(h, 4, 36 + dataBytes, 4);
  tag(8, "WAVE");
  tag(12, "fmt ");
  PutLe(h, 16, 16, 4);                        // format chunk size
  PutLe(h, 20, 1, 2);                         // PCM
  PutLe(h, 22, 1, 2);                         // mono
  PutLe(h, 24, WavSink::kSampleRate, 4);      // samples per second
  PutLe(h, 28, WavSink::kSampleRate * 2, 4);  // bytes per second
  PutLe(h, 32, 2, 2);                         // bytes per frame
  PutLe(h, 34, 16, 2);                        // bits per sample
  tag(36, "data");
  PutLe(h, 40, dataBytes, 4);
  return h;
}

}  // namespace

uint64_t WavSink::SampleAt(double seconds) const {
  // Written as a negation so that NaN also gives sample 0.
  if (!(seconds > 0.0)) return 0;
  // Capped before rounding, so a huge or infinite time cannot overflow the integer; 0.5 s gives
  // 22050.
  const double samples = std::min(seconds * kSampleRate, double(maxSamples_));
  return static_cast<uint64_t>(std::llround(samples));
}

void WavSink::NoteFull() {
  if (full_) return;
  full_ = true;
  if (terminal_ == nullptr) return;
  const uint64_t seconds = maxSamples_ / kSampleRate;
  char length[32];
  std::snprintf(length, sizeof length, "%llu:%02llu:%02llu",
                static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60),
                static_cast<unsigned long long>(seconds % 60));
  *terminal_ << "velm: the sound file " << path_ << " is full after " << length
             << " of sound, the most a WAV file holds; the rest of the run is not recorded\n";
  terminal_->flush();
}

WavSink::WavSink(std::string path, std::ostream* terminal, uint64_t maxSamples)
    : path_(std::move(path)), terminal_(terminal), maxSamples_(std::min(maxSamples, kMaxSamples)) {
  openError_ = OpenOutputFile(file_, path_, std::ios::binary | std::ios::trunc);
  if (!openError_.empty()) {
    failed_ = true;
    return;
  }
  const std::array<char, kHeaderBytes> header = Header(0);
  file_.write(header.data(), header.size());
  failed_ = !file_;
  if (failed_) openError_ = "cannot be written";
}

WavSink::~WavSink() {
  if (!finished_) Flush();
}

void WavSink::Tone(double start, double frequency, double seconds) {
  if (finished_ || !std::isfinite(start) || !std::isfinite(seconds) || seconds <= 0.0) return;
  const uint64_t origin = SampleAt(start);
  // The part before written_ is lost, but origin keeps the phase: a tone asked for at sample 1000
  // when 1500 are written begins 500 samples into its wave.
  const uint64_t first = std::max(origin, written_);
  const uint64_t last = SampleAt(start + seconds);
  if (last <= first) return;
  // A tone replaces what was laid from its start on.
  while (!tones_.empty() && tones_.back().first >= first) tones_.pop_back();
  // An earlier tone still sounding at this point is cut short, which keeps the queue ordered and
  // free of overlaps.
  if (!tones_.empty()) tones_.back().last = std::min(tones_.back().last, first);
  // An inaudible tone is still queued, with frequency 0, so it cuts earlier sound and Flush writes
  // its length as silence.
  const bool audible = std::isfinite(frequency) && frequency > 0.0 && frequency < kHighestFrequency;
  tones_.push_back({origin, first, last, audible ? frequency : 0.0});
}

void WavSink::Cancel(double from) {
  const uint64_t cut = std::max(SampleAt(from), written_);
  while (!tones_.empty() && tones_.back().first >= cut) tones_.pop_back();
  if (!tones_.empty()) tones_.back().last = std::min(tones_.back().last, cut);
}

void WavSink::Advance(double now) {
  if (!finished_) WriteUntil(SampleAt(now));
}

void WavSink::WriteUntil(uint64_t until) {
  std::array<int16_t, kChunkSamples> samples{};
  std::array<char, kChunkSamples * 2> bytes{};
  while (written_ < until) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(until - written_, kChunkSamples));
    for (size_t i = 0; i < count; ++i) {
      const uint64_t at = written_ + i;
      while (!tones_.empty() && tones_.front().last <= at) tones_.pop_front();
      int16_t value = 0;
      if (!tones_.empty() && tones_.front().first <= at && tones_.front().frequency > 0.0) {
        const HeldTone& tone = tones_.front();
        // Counted from origin, so chunk borders leave no jump in the wave. At 441 Hz a cycle is
        // 100 samples: offsets 0 to 49 are high, 50 to 99 low.
        const double cycles = static_cast<double>(at - tone.origin) * tone.frequency / kSampleRate;
        value = cycles - std::floor(cycles) < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
      }
      samples[i] = value;
    }
    for (size_t i = 0; i < count; ++i) {
      const auto v = static_cast<uint16_t>(samples[i]);
      bytes[2 * i] = static_cast<char>(v & 0xFF);
      bytes[2 * i + 1] = static_cast<char>(v >> 8);
    }
    if (!failed_) {
      file_.write(bytes.data(), static_cast<std::streamsize>(2 * count));
      failed_ = !file_;
    }
    // Advances even after a failed write, so the timeline moves on and passed tones are still
    // released.
    written_ += count;
  }
  while (!tones_.empty() && tones_.front().last <= written_) tones_.pop_front();
  if (written_ >= maxSamples_) NoteFull();
}

bool WavSink::Complete() {
  if (failed_) return false;
  // The header rewrite moves the write position; going back to the end lets later samples append.
  const std::streampos end = file_.tellp();
  const std::array<char, kHeaderBytes> header = Header(written_);
  file_.seekp(0);
  file_.write(header.data(), header.size());
  file_.seekp(end);
  file_.flush();
  failed_ = !file_;
  return !failed_;
}

bool WavSink::Flush() {
  if (finished_) return !failed_;
  // The queue is in time order, so the last tone's end is the furthest sample needed.
  WriteUntil(tones_.empty() ? written_ : tones_.back().last);
  return Complete();
}

bool WavSink::Finish(double end) {
  if (finished_) return !failed_;
  WriteUntil(SampleAt(end));
  tones_.clear();
  const bool ok = Complete();
  file_.close();
  finished_ = true;
  // Closing can itself fail, so the stream is checked again afterwards.
  return ok && !file_.fail();
}

}  // namespace velm
