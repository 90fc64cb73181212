#pragma once
// A slot's table of variable names, searched by every statement that names a variable. Each name
// is kept with a key that compares in one step: the bytes of a name of up to 7 bytes with its
// length, so equal keys are equal names; longer names share a mark and are compared as text.
// Names are written only through Set and Clear, which keep the keys right.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace velm {

inline constexpr size_t kShortNameBytes = 7;
inline constexpr uint64_t kLongNameMark = uint64_t{0xFF} << 56;

// The key of a name: equal for equal names; for names of up to 7 bytes also only for them.
// Short names' keys have the top bit clear, long names' set.
inline uint64_t NameKeyOf(std::string_view name) {
  uint64_t bytes = 0;
  const size_t size = name.size();
  if (size != 0) std::memcpy(&bytes, name.data(), size < kShortNameBytes ? size : kShortNameBytes);
  if (size > kShortNameBytes) return kLongNameMark | (bytes & ~kLongNameMark);
  return (uint64_t{size} << 56) | bytes;
}

inline bool IsShortNameKey(uint64_t key) {
  return (key >> 63) == 0;
}

template <int kCount>
class VariableNames {
 public:
  static constexpr size_t size() { return kCount; }
  const std::string& operator[](size_t index) const { return names_[index]; }
  auto begin() const { return names_.begin(); }
  auto end() const { return names_.end(); }

  // A name past the table is not written.
  void Set(size_t index, std::string_view name) {
    if (index >= names_.size()) return;
    names_[index].assign(name);
    keys_[index] = NameKeyOf(name);
  }
  void Clear() {
    for (std::string& name : names_) name.clear();
    keys_.fill(NameKeyOf({}));
  }

  // Index 1 to `count` (read as far as the table goes) of the first entry named `name`, whose key
  // is `key`; 0 when none.
  [[gnu::always_inline]] int Find(int16_t count, uint64_t key, std::string_view name) const {
    const int last = count < kCount - 1 ? count : kCount - 1;  // a negative count finds nothing
    if (IsShortNameKey(key)) {
      for (int i = 1; i <= last; ++i) {
        if (keys_[static_cast<size_t>(i)] == key) return i;
      }
      return 0;
    }
    for (int i = 1; i <= last; ++i) {
      if (keys_[static_cast<size_t>(i)] == key && names_[static_cast<size_t>(i)] == name) return i;
    }
    return 0;
  }
  int Find(int16_t count, std::string_view name) const {
    return Find(count, NameKeyOf(name), name);
  }

 private:
  std::array<std::string, kCount> names_{};
  std::array<uint64_t, kCount> keys_{};  // NameKeyOf("") is 0
};

}  // namespace velm
