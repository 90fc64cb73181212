// The web page's keys: browser key names to the BIOS keys the window types for the same keys.
#include "host/browser_input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/devices/keyboard.h"

namespace velm {
namespace {

// The key is UTF-8 as the browser gives it, while the expected value holds BIOS bytes: é goes in
// as C3 A9 and comes out as the single byte 82.
struct BrowserKeyCase {
  std::string key;  // KeyboardEvent.key
  std::string expected;
};

TEST(BrowserKeys, NamedKeysAndCharactersGiveTheirBiosKeys) {
  const BrowserKeyCase cases[] = {
      {"Enter", "\r"},
      {"Backspace", "\b"},
      {"Tab", "\t"},
      {"Escape", "\x1b"},
      {"ArrowUp", ExtendedKey(scan::kUp)},
      {"ArrowDown", ExtendedKey(scan::kDown)},
      {"ArrowLeft", ExtendedKey(scan::kLeft)},
      {"ArrowRight", ExtendedKey(scan::kRight)},
      {"Home", ExtendedKey(scan::kHome)},
      {"End", ExtendedKey(scan::kEnd)},
      {"PageUp", ExtendedKey(scan::kPageUp)},
      {"PageDown", ExtendedKey(scan::kPageDown)},
      {"Insert", ExtendedKey(scan::kInsert)},
      {"Delete", ExtendedKey(scan::kDelete)},
      {"F1", ExtendedKey(scan::kF1)},
      {"F10", ExtendedKey(scan::kF10)},
      {"F11", ExtendedKey(scan::kF11)},
      {"F12", ExtendedKey(scan::kF12)},
      {"a", "a"},
      {"Z", "Z"},
      {" ", " "},
      {"~", "~"},
      {"$", "$"},
      // Beyond ASCII: the code page 437 code.
      {"\xc3\xa9", "\x82"},
      {"\xc3\x9c", "\x9a"},
      {"\xc2\xa3", "\x9c"},
  };
  for (const BrowserKeyCase& c : cases) {
    const auto key = KeyForBrowserKey(c.key);
    // A missing key ends the whole test here, because the next line dereferences the optional,
    // which is undefined when it is empty.
    ASSERT_TRUE(key.has_value()) << c.key;
    EXPECT_EQ(*key, c.expected) << c.key;
  }
}

TEST(BrowserKeys, KeysThePcDoesNotKnowTypeNothing) {
  // A raw tab is refused although the name "Tab" gives that very byte, a space counts only as " ",
  // and the euro sign and ø have no code in page 437.
  for (const char* key :
       {"Shift", "Control", "Alt", "Meta", "CapsLock", "Dead", "Unidentified", "F13", "Arrow",
        "Space", "", "\x7f", "\t", "\xe2\x82\xac", "\xc3\xb8", "Clear"}) {
    // An empty string would still count as a value and fail here.
    EXPECT_FALSE(KeyForBrowserKey(key).has_value()) << key;
  }
}

}  // namespace
}  // namespace velm
