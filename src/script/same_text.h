#pragma once
// Exact equality of two byte strings, for the short texts that every statement compares (its
// line against the prepared one, names, labels): from 2 to 16 bytes are compared as two
// overlapping words each, which costs less than the call to memcmp that a general comparison makes.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace velm {

namespace same_text_detail {

template <typename Word>
inline Word Load(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

template <typename Word>
inline bool SameEnds(const char* a, const char* b, size_t size) {
  const size_t last = size - sizeof(Word);
  return Load<Word>(a) == Load<Word>(b) && Load<Word>(a + last) == Load<Word>(b + last);
}

}  // namespace same_text_detail

inline bool SameText(std::string_view a, std::string_view b) {
  using namespace same_text_detail;
  const size_t size = a.size();
  if (size != b.size()) return false;
  if (size < 2) return size == 0 || a[0] == b[0];
  if (size < 4) return SameEnds<uint16_t>(a.data(), b.data(), size);
  if (size < 8) return SameEnds<uint32_t>(a.data(), b.data(), size);
  if (size <= 16) return SameEnds<uint64_t>(a.data(), b.data(), size);
  return std::memcmp(a.data(), b.data(), size) == 0;
}

}  // namespace velm
