#pragma once
// The BIOS keyboard buffer: 15 keys, each "c" for an ordinary key or "\0" + scan code for an
// extended one.

#include <array>
#include <cstdint>
#include <string>

namespace velm {

namespace scan {
inline constexpr uint8_t kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                         kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;
}  // namespace scan

// The two-character string of an extended key.
std::string ExtendedKey(uint8_t scanCode);

class Keyboard {
 public:
  static constexpr int kCapacity = 15;
  // False when the buffer is full: the key is dropped (the caller beeps).
  bool Push(const std::string& key);
  std::string Read();  // "" when empty; never waits
  // The same into `key`, without a new string: the main loop reads a key on every pass.
  void Read(std::string& key) {
    if (count_ == 0) {
      // Mostly empty already: no store (a character store makes the caller reload its state).
      if (!key.empty()) key.clear();
      return;
    }
    TakeFirst(key);
  }
  bool HasKey() const { return count_ > 0; }
  // Whether `key` waits in the buffer.
  bool Holds(const std::string& key) const;
  int Count() const { return count_; }
  void Clear() { head_ = count_ = 0; }
  // Drops the keys after the first `count` (the newest ones).
  void KeepFirst(int count) {
    if (count >= 0 && count < count_) count_ = count;
  }

 private:
  void TakeFirst(std::string& key);
  std::array<std::string, kCapacity> keys_{};
  int head_ = 0;
  int count_ = 0;
};

}  // namespace velm
