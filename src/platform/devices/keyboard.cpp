/*
 * A ring of waiting keys: Push fills the slot after the newest, TakeFirst frees the oldest, and
 * head_ and count_ alone say which slots are live.
 */
#include "platform/devices/keyboard.h"

namespace velm {

std::string ExtendedKey(uint8_t scanCode) {
  std::string key(1, '\0');
  key.push_back(static_cast<char>(scanCode));
  return key;
}

bool Keyboard::Push(const std::string& key) {
  if (key.empty()) return true;  // nothing to store, nothing dropped
  if (count_ >= kCapacity) return false;
  // With head_ 13 and count_ 4, the key lands in slot 2.
  keys_[static_cast<size_t>((head_ + count_) % kCapacity)] = key;
  ++count_;
  return true;
}

std::string Keyboard::Read() {
  std::string key;
  Read(key);
  return key;
}

// Needs count_ above 0, which the inline Read checks first.
void Keyboard::TakeFirst(std::string& key) {
  // The swap leaves the caller's old text in the slot, hence the clear.
  key.swap(keys_[static_cast<size_t>(head_)]);
  keys_[static_cast<size_t>(head_)].clear();
  head_ = (head_ + 1) % kCapacity;
  --count_;
}

bool Keyboard::Holds(const std::string& key) const {
  for (int i = 0; i < count_; ++i) {
    if (keys_[static_cast<size_t>((head_ + i) % kCapacity)] == key) return true;
  }
  return false;
}

}  // namespace velm
