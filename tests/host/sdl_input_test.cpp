// The window's input mapping: SDL keys to BIOS keys, and the scaling arithmetic that maps window
// points to emulated pixels.
#ifdef VELM_HAVE_SDL

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <string>

#include "host/sdl/sdl_input_map.h"
#include "platform/devices/keyboard.h"

namespace velm {
namespace {

struct KeyCase {
  SDL_Keycode keycode;
  uint16_t modifiers;
  std::string expected;
};

constexpr uint16_t kNumLock = KMOD_NUM;

TEST(SdlKeyMap, NamedKeysGiveTheirBiosCodes) {
  const KeyCase cases[] = {
      {SDLK_RETURN, kNumLock, "\r"},
      {SDLK_KP_ENTER, kNumLock, "\r"},
      {SDLK_BACKSPACE, kNumLock, "\b"},
      {SDLK_TAB, kNumLock, "\t"},
      {SDLK_ESCAPE, kNumLock, "\x1b"},
      {SDLK_UP, kNumLock, ExtendedKey(72)},
      {SDLK_DOWN, kNumLock, ExtendedKey(80)},
      {SDLK_LEFT, kNumLock, ExtendedKey(75)},
      {SDLK_RIGHT, kNumLock, ExtendedKey(77)},
      {SDLK_HOME, kNumLock, ExtendedKey(71)},
      {SDLK_END, kNumLock, ExtendedKey(79)},
      {SDLK_PAGEUP, kNumLock, ExtendedKey(73)},
      {SDLK_PAGEDOWN, kNumLock, ExtendedKey(81)},
      {SDLK_INSERT, kNumLock, ExtendedKey(82)},
      {SDLK_DELETE, kNumLock, ExtendedKey(83)},
      {SDLK_F1, kNumLock, ExtendedKey(59)},
      {SDLK_F5, kNumLock, ExtendedKey(63)},
      {SDLK_F10, kNumLock, ExtendedKey(68)},
      {SDLK_F11, kNumLock, ExtendedKey(133)},
      {SDLK_F12, kNumLock, ExtendedKey(134)},
      // Num Lock off: the keypad is a cursor block.
      {SDLK_KP_8, KMOD_NONE, ExtendedKey(72)},
      {SDLK_KP_2, KMOD_NONE, ExtendedKey(80)},
      {SDLK_KP_4, KMOD_NONE, ExtendedKey(75)},
      {SDLK_KP_6, KMOD_NONE, ExtendedKey(77)},
      {SDLK_KP_7, KMOD_NONE, ExtendedKey(71)},
      {SDLK_KP_1, KMOD_NONE, ExtendedKey(79)},
      {SDLK_KP_9, KMOD_NONE, ExtendedKey(73)},
      {SDLK_KP_3, KMOD_NONE, ExtendedKey(81)},
      {SDLK_KP_0, KMOD_NONE, ExtendedKey(82)},
      {SDLK_KP_PERIOD, KMOD_NONE, ExtendedKey(83)},
  };
  for (const KeyCase& c : cases) {
    const auto key = KeyForKeycode(c.keycode, c.modifiers);
    ASSERT_TRUE(key.has_value()) << SDL_GetKeyName(c.keycode);
    EXPECT_EQ(*key, c.expected) << SDL_GetKeyName(c.keycode);
  }
}

TEST(SdlKeyMap, ExtendedKeysAreZeroAndTheScanCode) {
  const auto f1 = KeyForKeycode(SDLK_F1, kNumLock);
  ASSERT_TRUE(f1.has_value());
  ASSERT_EQ(f1->size(), 2u);
  EXPECT_EQ((*f1)[0], '\0');
  EXPECT_EQ(static_cast<uint8_t>((*f1)[1]), 59);
}

TEST(SdlKeyMap, PrintableAndUnknownKeysAreLeftToTextInput) {
  // Letters, digits and the space come as text input (the keyboard layout decides them); with
  // Num Lock on, so do the keypad digits.
  for (SDL_Keycode keycode : {SDLK_a, SDLK_z, SDLK_1, SDLK_SPACE, SDLK_MINUS, SDLK_KP_8, SDLK_KP_0,
                              SDLK_LSHIFT, SDLK_LCTRL, SDLK_CAPSLOCK, SDLK_PRINTSCREEN}) {
    EXPECT_FALSE(KeyForKeycode(keycode, kNumLock).has_value()) << SDL_GetKeyName(keycode);
  }
  EXPECT_FALSE(KeyForKeycode(SDLK_a, KMOD_NONE).has_value());
  EXPECT_FALSE(KeyForKeycode(SDLK_a, KMOD_LSHIFT).has_value());
}

// Ctrl with a letter types its control code, as on the old PC: Ctrl+Z is 26, which ends a typed
// CON file. With Alt or AltGr held as well the key is a character of the layout (AltGr+Q is "@"
// on a German keyboard, reported by some systems as Ctrl+Alt) and comes as text.
TEST(SdlKeyMap, CtrlWithALetterGivesItsControlCode) {
  const KeyCase cases[] = {
      {SDLK_a, KMOD_LCTRL, "\x01"},
      {SDLK_c, KMOD_RCTRL, "\x03"},
      {SDLK_z, KMOD_LCTRL, "\x1a"},
      {SDLK_z, KMOD_LCTRL | KMOD_NUM, "\x1a"},
      {SDLK_m, KMOD_LCTRL | KMOD_LSHIFT, "\r"},
      {SDLK_RETURN, KMOD_LCTRL, "\r"},
  };
  for (const KeyCase& c : cases) {
    const auto key = KeyForKeycode(c.keycode, c.modifiers);
    ASSERT_TRUE(key.has_value()) << SDL_GetKeyName(c.keycode);
    EXPECT_EQ(*key, c.expected) << SDL_GetKeyName(c.keycode);
  }
  for (const uint16_t held : {uint16_t{KMOD_LCTRL | KMOD_LALT}, uint16_t{KMOD_LCTRL | KMOD_MODE},
                              uint16_t{KMOD_RCTRL | KMOD_RALT}}) {
    EXPECT_FALSE(KeyForKeycode(SDLK_q, held).has_value()) << held;
  }
  EXPECT_FALSE(KeyForKeycode(SDLK_1, KMOD_LCTRL).has_value()) << "only letters";
}

TEST(SdlKeyMap, AltEnterTogglesFullScreenAndOtherEntersAreKeys) {
  EXPECT_TRUE(IsFullScreenToggle(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(IsFullScreenToggle(SDLK_KP_ENTER, KMOD_RALT | KMOD_NUM));
  EXPECT_FALSE(IsFullScreenToggle(SDLK_RETURN, KMOD_NONE));
  EXPECT_FALSE(IsFullScreenToggle(SDLK_RETURN, KMOD_LCTRL));
  EXPECT_FALSE(IsFullScreenToggle(SDLK_a, KMOD_LALT));
}

TEST(SdlTextInput, KeepsCharacters32To126) {
  EXPECT_EQ(KeysForText("aZ 9~"), (std::vector<std::string>{"a", "Z", " ", "9", "~"}));
  EXPECT_EQ(KeysForText("#!"), (std::vector<std::string>{"#", "!"}));
  EXPECT_TRUE(KeysForText("").empty());
}

// Characters beyond ASCII reach the PC as code page 437 codes, as a keyboard driver of the old
// PC typed them; what the code page lacks is dropped.
TEST(SdlTextInput, CharactersOfCodePage437GiveTheirCodes) {
  using Keys = std::vector<std::string>;
  const struct {
    const char* utf8;
    int code;
  } cases[] = {
      {"\xc3\xab", 137},      // e diaeresis
      {"\xc3\x9c", 154},      // capital U diaeresis
      {"\xc3\x9f", 225},      // sharp s
      {"\xc3\xa9", 130},      // e acute
      {"\xc2\xa3", 156},      // pound
      {"\xc3\x87", 128},      // capital C cedilla
      {"\xc2\xbd", 171},      // one half
      {"\xce\xb1", 224},      // alpha
      {"\xe2\x96\x91", 176},  // light shade
      {"\xe2\x94\x80", 196},  // box horizontal
      {"\xe2\x96\xa0", 254},  // black square
      {"\xc2\xa0", 255},      // no-break space
      {"\xce\xb2", 225},      // Greek beta: typed as the sharp s, which stood for it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeysForText(std::string("a") + c.utf8 + "b"),
              (Keys{"a", std::string(1, static_cast<char>(c.code)), "b"}))
        << c.utf8;
  }
}

TEST(SdlTextInput, DropsWhatCodePage437Lacks) {
  using Keys = std::vector<std::string>;
  const std::string euro = "\xe2\x82\xac";       // 3 bytes
  const std::string emoji = "\xf0\x9f\x98\x80";  // 4 bytes
  const std::string oSlash = "\xc3\xb8";         // not in code page 437
  EXPECT_EQ(KeysForText(euro + "c"), (Keys{"c"}));
  EXPECT_EQ(KeysForText(emoji + "d"), (Keys{"d"}));
  EXPECT_EQ(KeysForText(oSlash + "o"), (Keys{"o"}));
  EXPECT_EQ(KeysForText(std::string("\x7f\x01") + "e"), (Keys{"e"}));  // DEL, a control
  // A malformed sequence costs only its own bytes.
  EXPECT_EQ(KeysForText(std::string("\xc3") + "f" + "\xff" + "g"), (Keys{"f", "g"}));
}

struct ScaleCase {
  // The space a window may take up, from which the scale is chosen.
  ScreenSize usable;
  int scale;
};

// The scale is the smaller of width / 640 and height / 480, rounded down and never below 1. For
// 2560x1400 that is the smaller of 4 and 2, for 2560x1440 of 4 and 3. One column or row short of
// 1280x960 falls back to 1.
TEST(SdlScaling, FittingScaleIsTheLargestWholeNumberThatFits) {
  const ScaleCase cases[] = {
      {{640, 480}, 1},   {{1279, 960}, 1},  {{1280, 959}, 1},  {{1280, 960}, 2}, {{1920, 1040}, 2},
      {{2560, 1400}, 2}, {{2560, 1440}, 3}, {{3840, 2160}, 4}, {{320, 200}, 1},  {{0, 0}, 1},
  };
  for (const ScaleCase& c : cases) {
    EXPECT_EQ(FittingScale(c.usable), c.scale) << c.usable.width << "x" << c.usable.height;
  }
}

// 320x200 is stretched by 2 across and 2.4 down, as its pixels are not square. The 640-wide modes
// keep their size, so text is 80 rows shorter than the screen.
TEST(SdlScaling, LogicalSizeShows320x200At4To3) {
  EXPECT_EQ(LogicalSize({320, 200}).width, 640);
  EXPECT_EQ(LogicalSize({320, 200}).height, 480);
  EXPECT_EQ(LogicalSize({640, 480}).height, 480);
  EXPECT_EQ(LogicalSize({640, 400}).height, 400);
}

struct RectCase {
  ScreenSize output;
  ScreenSize frame;
  ScreenRect rect;
};

// For 1300x1000 the largest whole scale is 2, giving 1280x960, and the 20 columns and 40 rows left
// over are halved to the offset (10, 20). Odd remainders round down: 1919 - 1280 = 639 gives 319.
// When even scale 1 does not fit, the scale is a fraction: 320x480 takes 640x480 at one half,
// 320x240, with 120 rows above it.
TEST(SdlScaling, FrameRectIsIntegerScaledAndCentred) {
  const RectCase cases[] = {
      {{640, 480}, {640, 480}, {0, 0, 640, 480}},
      {{1280, 960}, {640, 480}, {0, 0, 1280, 960}},
      // Resized window: the largest whole scale, black borders around.
      {{1300, 1000}, {640, 480}, {10, 20, 1280, 960}},
      {{1920, 1080}, {640, 480}, {320, 60, 1280, 960}},
      {{1919, 1439}, {640, 480}, {319, 239, 1280, 960}},
      // Text mode, 640x400 pixel for pixel.
      {{640, 480}, {640, 400}, {0, 40, 640, 400}},
      {{1280, 960}, {640, 400}, {0, 80, 1280, 800}},
      // Mode 13h fills the same 4:3 rectangle as mode 12h.
      {{640, 480}, {320, 200}, {0, 0, 640, 480}},
      {{1920, 1080}, {320, 200}, {320, 60, 1280, 960}},
      // Smaller than the logical size: the largest rectangle of its shape.
      {{320, 480}, {640, 480}, {0, 120, 320, 240}},
      {{640, 240}, {640, 480}, {160, 0, 320, 240}},
      {{0, 0}, {640, 480}, {0, 0, 0, 0}},
  };
  for (const RectCase& c : cases) {
    const ScreenRect r = FrameRect(c.output, c.frame);
    EXPECT_EQ(r.x, c.rect.x) << c.output.width << "x" << c.output.height;
    EXPECT_EQ(r.y, c.rect.y) << c.output.width << "x" << c.output.height;
    EXPECT_EQ(r.width, c.rect.width) << c.output.width << "x" << c.output.height;
    EXPECT_EQ(r.height, c.rect.height) << c.output.width << "x" << c.output.height;
  }
}

// A point of the output in x and y, which may lie on the border or outside, and the frame pixel
// expected for it in px and py.
struct PointCase {
  int x;
  int y;
  int px;
  int py;
};

// The offset is taken off before dividing by the scale: x 321 is (321 - 320) / 2 = 0 and x 322 is
// 1. The last column, 1599, gives 1279 / 2 = 639.
TEST(SdlScaling, PointsMapToTheFramePixelUnderThem) {
  // 1920x1080 output at scale 2: the 640x480 frame at (320, 60), 1280x960.
  const ScreenSize frame{640, 480};
  const ScreenRect rect = FrameRect({1920, 1080}, frame);
  const PointCase cases[] = {
      {320, 60, 0, 0},
      {321, 61, 0, 0},
      {322, 62, 1, 1},
      {1599, 1019, 639, 479},
      {1598, 1018, 639, 479},
      {960, 540, 320, 240},
      // Borders go to the nearest edge pixel.
      {0, 0, 0, 0},
      {100, 540, 0, 240},
      {1919, 1079, 639, 479},
      {1700, 30, 639, 0},
      {-50, -50, 0, 0},
  };
  for (const PointCase& c : cases) {
    const PixelPoint p = PointToPixel(c.x, c.y, rect, frame);
    EXPECT_EQ(p.x, c.px) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.py) << c.x << "," << c.y;
  }
}

// Rows are uneven, 2 or 3 window rows each, so the row is y * 200 / 480 rounded down: y 11 gives
// 4.58, row 4, and y 12 gives exactly 5.
TEST(SdlScaling, Mode13PixelsAre2By2Point4AtScale1) {
  const ScreenSize frame{320, 200};
  const ScreenRect rect = FrameRect({640, 480}, frame);
  const PointCase cases[] = {
      {0, 0, 0, 0},         {1, 2, 0, 0},         {2, 2, 1, 0},
      {3, 3, 1, 1},         {639, 479, 319, 199}, {320, 240, 160, 100},
      {638, 477, 319, 198}, {100, 12, 50, 5},     {100, 11, 50, 4},
  };
  for (const PointCase& c : cases) {
    const PixelPoint p = PointToPixel(c.x, c.y, rect, frame);
    EXPECT_EQ(p.x, c.px) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.py) << c.x << "," << c.y;
  }
}

// The frame covers window rows 40 to 439. Row 39 is still border and row 40 is the first of the
// text, and both give 0.
TEST(SdlScaling, TextModeBordersClampToTheFirstAndLastRow) {
  const ScreenSize frame{640, 400};
  const ScreenRect rect = FrameRect({640, 480}, frame);  // (0, 40) 640x400
  EXPECT_EQ(PointToPixel(10, 0, rect, frame).y, 0);
  EXPECT_EQ(PointToPixel(10, 39, rect, frame).y, 0);
  EXPECT_EQ(PointToPixel(10, 40, rect, frame).y, 0);
  EXPECT_EQ(PointToPixel(10, 439, rect, frame).y, 399);
  EXPECT_EQ(PointToPixel(10, 479, rect, frame).y, 399);
}

// FrameRect returns such a rectangle for an output of size 0, and dividing by its width or height
// would fail.
TEST(SdlScaling, EmptyRectanglesMapToTheOrigin) {
  const PixelPoint p = PointToPixel(100, 100, ScreenRect{}, {640, 480});
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
}

}  // namespace
}  // namespace velm

#endif  // VELM_HAVE_SDL
