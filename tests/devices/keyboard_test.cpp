/*
 * Checks the keyboard buffer, a ring of 15 keys stored as strings, and the two-character form of
 * extended keys. Push adds a key at the end or refuses it when the buffer is full, and Read takes
 * the oldest or gives an empty string. The empty string thus means "no key".
 */
#include "platform/devices/keyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace velm {
namespace {

TEST(ExtendedKeyTest, IsZeroThenScanCode) {
  const std::string up = ExtendedKey(scan::kUp);
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0], '\0');
  EXPECT_EQ(static_cast<uint8_t>(up[1]), 72);
  // The length is given because the leading zero would otherwise end the text.
  EXPECT_EQ(ExtendedKey(scan::kDown), std::string("\0P", 2));
  // 134 does not fit a signed char, hence the cast before comparing.
  EXPECT_EQ(static_cast<uint8_t>(ExtendedKey(scan::kF12)[1]), 134);
}

TEST(KeyboardTest, EmptyBufferReadsNothing) {
  Keyboard keyboard;
  EXPECT_FALSE(keyboard.HasKey());
  EXPECT_EQ(keyboard.Read(), "");
  EXPECT_EQ(keyboard.Count(), 0);
}

// The main loop reads into one string on every pass: what it held must not read as a new key.
TEST(KeyboardTest, ReadingIntoAStringThatHeldAKeyLeavesItEmptyWhenNoneWaits) {
  Keyboard keyboard;
  // Longer than a key and never pushed, so anything left of it would show.
  std::string key = "stale";
  keyboard.Read(key);
  EXPECT_EQ(key, "");
  keyboard.Read(key);
  EXPECT_EQ(key, "");
  ASSERT_TRUE(keyboard.Push(ExtendedKey(scan::kUp)));
  keyboard.Read(key);
  EXPECT_EQ(key, ExtendedKey(scan::kUp));
  keyboard.Read(key);
  EXPECT_EQ(key, "");
}

TEST(KeyboardTest, HoldsFifteenKeysAndRefusesTheSixteenth) {
  Keyboard keyboard;
  for (int i = 0; i < Keyboard::kCapacity; ++i) {
    EXPECT_TRUE(keyboard.Push(std::string(1, static_cast<char>('a' + i)))) << i;
  }
  EXPECT_EQ(keyboard.Count(), 15);
  EXPECT_FALSE(keyboard.Push("z"));  // the 16th key is dropped
  EXPECT_EQ(keyboard.Count(), 15);
  for (int i = 0; i < Keyboard::kCapacity; ++i) {
    EXPECT_EQ(keyboard.Read(), std::string(1, static_cast<char>('a' + i)));
  }
  EXPECT_EQ(keyboard.Read(), "");  // "z" never got in
}

TEST(KeyboardTest, ReadingMakesRoomAgainAcrossTheWrap) {
  Keyboard keyboard;
  int pushed = 0;
  int read = 0;
  // Keep the buffer nearly full while its start walks around the ring several times.
  for (int round = 0; round < 50; ++round) {
    while (keyboard.Push(std::to_string(pushed))) ++pushed;
    EXPECT_EQ(keyboard.Count(), 15);
    // Four reads a round against a capacity of 15 shift the start of the ring by four each time.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(keyboard.Read(), std::to_string(read++));
  }
  while (keyboard.HasKey()) EXPECT_EQ(keyboard.Read(), std::to_string(read++));
  EXPECT_EQ(read, pushed);
}

TEST(KeyboardTest, KeepsExtendedKeysWhole) {
  Keyboard keyboard;
  ASSERT_TRUE(keyboard.Push(ExtendedKey(scan::kUp)));
  ASSERT_TRUE(keyboard.Push("\x1b"));
  EXPECT_EQ(keyboard.Read(), ExtendedKey(scan::kUp));
  EXPECT_EQ(keyboard.Read(), "\x1b");
}

TEST(KeyboardTest, ClearEmptiesAndAnEmptyKeyIsNotStored) {
  Keyboard keyboard;
  keyboard.Push("a");
  keyboard.Push("b");
  keyboard.Clear();
  EXPECT_FALSE(keyboard.HasKey());
  // An empty key reports success although nothing is stored; stored, it would read like an empty
  // buffer.
  EXPECT_TRUE(keyboard.Push(""));
  EXPECT_EQ(keyboard.Count(), 0);
  EXPECT_TRUE(keyboard.Push("c"));
  EXPECT_EQ(keyboard.Read(), "c");
}

}  // namespace
}  // namespace velm
