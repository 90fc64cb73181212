/*
 * Turns statements and events into stamped lines, folding unchanged passes into a count.
 * TraceStatement hashes the slot's variables before the statement runs, and Statement compares
 * slot, line and hash with the last pass written. Whatever comes next first goes through
 * EndRepeat, so the count stands ahead of it. Lines pass through Put, which keeps the byte limit;
 * once it has stopped, later ones are dropped.
 */
#include "shell/trace_log.h"

#include <cstdio>

namespace velm {

namespace {

constexpr std::string_view kStopNote = "trace limit reached: nothing more is written\n";

// FNV-1a over bytes.
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
uint64_t Mix(uint64_t hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
  return hash;
}

// What a statement can change in its slot: the variables. The moment a "sleep" began and the
// flag of a waiting "input" belong to the wait itself.
uint64_t SlotFingerprint(const ScriptSlot& slot) {
  uint64_t hash = kFnvOffset;
  hash = Mix(hash, slot.intValues.data(), sizeof slot.intValues);
  hash = Mix(hash, &slot.intCount, sizeof slot.intCount);
  hash = Mix(hash, &slot.strCount, sizeof slot.strCount);
  for (const std::string& value : slot.strValues) {
    hash = Mix(hash, value.data(), value.size());
    // The zero byte marks where a value ends: without it "ab", "c" and "a", "bc" would hash alike.
    hash = Mix(hash, "\0", 1);
  }
  return hash;
}

}  // namespace

TraceLog::TraceLog(std::ostream& out, uint64_t limit) : out_(out), limit_(limit) {}

void TraceLog::Write(double seconds, std::string_view text) {
  EndRepeat(seconds);
  Put(seconds, text);
  // Forgets the last statement, so its next pass is written in full after this event, even if
  // nothing changed.
  last_ = Pass{};
}

void TraceLog::Statement(double seconds, int slot, int line, std::string_view text,
                         uint64_t fingerprint) {
  if (slot == last_.slot && line == last_.line && fingerprint == last_.fingerprint) {
    ++last_.repeats;
    // A counted pass writes nothing itself, but lines still waiting in the stream must reach the
    // file on time.
    Tick(seconds);
    return;
  }
  EndRepeat(seconds);
  std::string entry = "slot " + std::to_string(slot) + " line ";
  if (line < 10) entry += ' ';
  entry += std::to_string(line);
  entry += ": ";
  entry += text;
  Put(seconds, entry);
  last_ = Pass{slot, line, fingerprint, 0};
}

void TraceLog::EndRepeat(double seconds) {
  if (last_.repeats == 0) return;
  std::string entry = "slot " + std::to_string(last_.slot) + " line ";
  if (last_.line < 10) entry += ' ';
  entry += std::to_string(last_.line);
  entry += ": ran " + std::to_string(last_.repeats) + " more pass";
  if (last_.repeats != 1) entry += "es";
  entry += " without a change, until here";
  // Five equal passes give the statement's own line and then "ran 4 more passes".
  last_.repeats = 0;
  Put(seconds, entry);
}

void TraceLog::Put(double seconds, std::string_view text) {
  if (stopped_) return;
  char stamp[32];
  const int length = std::snprintf(stamp, sizeof stamp, "%11.4f ", seconds);
  buffer_.assign(stamp, length > 0 ? static_cast<size_t>(length) : 0);
  buffer_ += text;
  buffer_ += '\n';
  // The closing note always fits: a line that would leave no room for it is not written.
  if (written_ + buffer_.size() + kStopNote.size() > limit_) {
    stopped_ = true;
    // A limit below the note's 45 bytes leaves the log empty.
    if (written_ + kStopNote.size() <= limit_) {
      out_ << kStopNote;
      written_ += kStopNote.size();
    }
    Flush(seconds);
    return;
  }
  out_ << buffer_;
  written_ += buffer_.size();
  unflushed_ = true;
  if (!out_) {
    failed_ = stopped_ = true;
    return;
  }
  Tick(seconds);
}

void TraceLog::Flush(double seconds) {
  out_.flush();
  unflushed_ = false;
  // After a flush at 2.0 s, a line put at 2.05 waits for the first Tick from 2.1 s on.
  flushDue_ = seconds + kFlushSeconds;
  if (!out_) failed_ = stopped_ = true;
}

void TraceLog::Finish(double seconds) {
  EndRepeat(seconds);
  last_ = Pass{};
  Flush(seconds);
}

void TraceStatement(Shell& shell, int slot, int line, std::string_view text) {
  if (shell.trace == nullptr) return;
  const ScriptSlot* script = shell.Script(slot);
  const uint64_t fingerprint = script != nullptr ? SlotFingerprint(*script) : 0;
  shell.trace->Statement(shell.pc.clock.Elapsed(), slot, line, text, fingerprint);
}

}  // namespace velm
