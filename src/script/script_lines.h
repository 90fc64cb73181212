#pragma once
// A script slot's line table. Each line is kept prepared (its tokens cut, its keyword looked up),
// and a line is written only through Set, which prepares it at once: what runs is always what
// the table reads as. The jumps of "if" and "goto" are remembered per line while no line changes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "script/prepared_line.h"

namespace velm {

// What a remembered jump of a line was searched for.
enum class JumpKind : uint8_t { EndIf, Label };

template <int kCount>
class ScriptLines {
 public:
  class Iterator {
   public:
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    explicit Iterator(const PreparedLine* at = nullptr) : at_(at) {}
    const std::string& operator*() const { return at_->Text(); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const Iterator& other) const = default;

   private:
    const PreparedLine* at_;
  };

  static constexpr size_t size() { return kCount; }
  const std::string& operator[](size_t index) const { return lines_[index].Text(); }
  const PreparedLine& Prepared(size_t index) const { return lines_[index]; }
  Iterator begin() const { return Iterator(lines_.data()); }
  Iterator end() const { return Iterator(lines_.data() + kCount); }

  // A line past the table is not written.
  void Set(size_t index, std::string_view text) {
    if (index >= lines_.size()) return;
    lines_[index].Prepare(text);
    Changed();
  }
  void Clear() {
    for (PreparedLine& line : lines_) line.Prepare({});
    Changed();
  }

  // Where `find()` says line `from` jumps to, with `lineCount` lines loaded. A jump depends on
  // the lines and the count only, so it is searched once and kept until a line or the count
  // changes.
  template <typename Find>
  int Jump(size_t from, int16_t lineCount, JumpKind kind, Find find) const {
    Memo& memo = memos_[from];
    const uint64_t key = MemoKey(lineCount, kind);
    if (memo.key != key) memo = Memo{key, static_cast<int16_t>(find())};
    return memo.target;
  }

 private:
  struct Memo {
    uint64_t key = 0;  // never a table's: the table's change count starts at 1
    int16_t target = 0;
  };
  // What a remembered jump depends on, in one word: the change count, the line count, the kind.
  uint64_t MemoKey(int16_t lineCount, JumpKind kind) const {
    return (uint64_t{generation_} << 32) | (uint64_t{static_cast<uint16_t>(lineCount)} << 8) |
           static_cast<uint64_t>(kind);
  }
  void Changed() {
    if (++generation_ == 0) {  // after 2^32 changes: no memo may look current
      memos_.fill(Memo{});
      generation_ = 1;
    }
  }
  std::array<PreparedLine, kCount> lines_{};
  uint32_t generation_ = 1;
  mutable std::array<Memo, kCount> memos_{};
};

}  // namespace velm
