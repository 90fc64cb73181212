#include "script/text_commands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "desktop/font_text.h"
#include "script/active_window.h"
#include "script/arguments.h"
#include "script/number_text.h"
#include "shell/mouse_access.h"
#include "shell/shell.h"
#include "shell/timing.h"
#include "windows/window_table.h"

namespace velm {

namespace {

constexpr int kTextWindow = 0;
constexpr int kWhite = 15;
constexpr int kBlack = 0;
constexpr int kRowHeight = 9;
constexpr int kCharacterWidth = 8;
constexpr int16_t kLineStart = 2;
// The console text starts 4 pixels left of the cursor, so that DrawFontText's offset of 7
// leaves the first column 3 pixels inside the frame.
constexpr int kGlyphShift = 4;
// Words of the scroll buffer: indexes 0 to 32000.
constexpr size_t kScrollWords = 32001;
constexpr float kBlinkSeconds = 0.5f;
constexpr float kKeyPause = 0.4f;
constexpr char kEnter[] = "\r";
constexpr int kTimeVariable = 2;  // "time$" in SystemVariables

// BASIC's decimal form: a blank before values of 0 and more, "-" before negative ones.
std::string DecimalForm(int16_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

// The text of a "print" or of an "input" prompt: the quoted text from column 6, else token 2
// (for "print" looked up as a string, then as an integer variable); the keyword alone gives "".
std::string StatementText(const Statement& st, std::string_view keyword, bool lookUp) {
  std::string text;
  if (HasQuotedText(st.line, kQuotedTextColumn)) {
    text = QuotedText(st.line, kQuotedTextColumn);
  } else {
    text = st.Token(2);
    if (lookUp) {
      if (const int s = StringVariableIndex(st.slot, text); s != 0) {
        text = st.slot.strValues[static_cast<size_t>(s)];
      }
      if (const int i = IntegerVariableIndex(st.slot, text); i != 0) {
        text = DecimalForm(st.slot.intValues[static_cast<size_t>(i)]);
      }
    }
  }
  if (text == keyword) text.clear();
  return text;
}

// Text of the running script at (x, y) of window `index`, kept inside it: console text to the
// area inside the frame, positioned text to the window's rectangle. Text outside would stay on
// the desktop when the window moves or closes. The desktop (0) draws in screen coordinates.
void WindowText(Shell& shell, int index, int x, int y, std::string_view text, int16_t colour,
                bool console) {
  const WindowSlot* window = index >= 1 ? shell.Window(index) : nullptr;
  if (window == nullptr) {
    DrawFontText(shell, static_cast<int16_t>(x), static_cast<int16_t>(y), text, colour,
                 static_cast<int16_t>(index));
    return;
  }
  const WindowSlot& w = *window;
  DrawFontTextClipped(shell, static_cast<int16_t>(w.x + x), static_cast<int16_t>(w.y + y), text,
                      colour, console ? WindowTextArea(w) : WindowRectangle(w));
}

// Rows per strip so that one strip of `width` pixels fits the scroll buffer.
int RowsPerStrip(const Vga& vga, int width, int rows) {
  const size_t header = vga.ImageBytes(width, 0);
  const size_t perRow = std::max<size_t>(vga.ImageBytes(width, 1) - header, 1);
  int n = static_cast<int>(
      std::min<size_t>((kScrollWords * 2 - header) / perRow, static_cast<size_t>(rows)));
  while (n > 1 && vga.ImageWords(width, n) > kScrollWords) --n;
  return std::max(n, 1);
}

// Moves the text area up one text row and clears the freed bottom row. An area wider or taller
// than the buffer holds (the desktop's) moves in strips from the top down, each captured before
// it is put, so the result is that of one move.
void Scroll(Shell& shell, WindowSlot& w) {
  MouseHide(shell);
  Vga& vga = shell.pc.vga;
  const int left = w.x + 3;
  const int right = w.rightEdge - 4;
  const int top = w.y + 34;
  const int bottom = w.bottomEdge - 4;
  if (right >= left && bottom >= top) {
    const int width = right - left + 1;
    const int strip = RowsPerStrip(vga, width, bottom - top + 1);
    ImageBuffer buffer(kScrollWords, 0);
    for (int from = top; from <= bottom; from += strip) {
      const int to = std::min(bottom, from + strip - 1);
      if (vga.CaptureRect(left, from, right, to, buffer)) {
        vga.PutImage(left, from - kRowHeight, buffer, PutMode::Replace);
      }
    }
  }
  vga.FillBox(w.x + 3, w.bottomEdge - 13, w.rightEdge - 4, w.bottomEdge - 4, kBlack);
  MouseShow(shell);
  w.textX = kLineStart;
  w.textY = static_cast<int16_t>(w.textY - kRowHeight);
}

void StoreEdges(WindowSlot& w) {
  w.rightEdge = static_cast<int16_t>(w.x + w.width);
  w.bottomEdge = static_cast<int16_t>(w.y + w.height);
}

void ScrollWhenFull(Shell& shell, WindowSlot& w) {
  if (w.textY > w.height - 12) Scroll(shell, w);
}

// Console output of a text window: each character at the cursor, wrapping at the right edge
// and scrolling at the bottom.
void ConsoleWrite(Shell& shell, WindowSlot& w, std::string_view text) {
  StoreEdges(w);
  const int window = ScriptWindowIndex(shell);
  for (size_t i = 0; i < text.size(); ++i) {
    // A cursor left below the last row (an "input" ended there) scrolls before the character,
    // which would otherwise land on the frame.
    ScrollWhenFull(shell, w);
    WindowText(shell, window, w.textX - kGlyphShift, w.textY, text.substr(i, 1), kWhite, true);
    w.textX = static_cast<int16_t>(w.textX + kCharacterWidth);
    if (w.textX > w.width - 12) {
      w.textX = kLineStart;
      w.textY = static_cast<int16_t>(w.textY + kRowHeight);
    }
    ScrollWhenFull(shell, w);
  }
}

void DrawAtCursor(Shell& shell, const WindowSlot& w, std::string_view text, int16_t colour) {
  WindowText(shell, ScriptWindowIndex(shell), w.textX - kGlyphShift, w.textY, text, colour, true);
}

void PositionedPrint(Statement& st, WindowSlot& w) {
  Shell& shell = st.shell;
  const auto px =
      static_cast<int16_t>(std::clamp<int>(IntegerArgument(st, 2), 0, std::max<int>(w.width, 0)));
  const auto py =
      static_cast<int16_t>(std::clamp<int>(IntegerArgument(st, 3), 0, std::max<int>(w.height, 0)));
  const auto c = static_cast<int16_t>(std::clamp<int>(IntegerArgument(st, 99), 0, 15));
  const int window = ScriptWindowIndex(shell);
  const std::string_view name = st.Token(4);
  bool matched = false;
  // Three independent look-ups: a name could in principle match more than one table.
  if (const int i = IntegerVariableIndex(st.slot, name); i != 0) {
    WindowText(shell, window, px, py, DecimalForm(st.slot.intValues[static_cast<size_t>(i)]), c,
               false);
    matched = true;
  }
  if (const int s = StringVariableIndex(st.slot, name); s != 0) {
    WindowText(shell, window, px, py, st.slot.strValues[static_cast<size_t>(s)], c, false);
    matched = true;
  }
  if (const int v = SystemVariableIndex(shell, name); v != 0) {
    SystemVariableTable& table = shell.SystemVariables;
    table.values[kTimeVariable] = shell.pc.clock.TimeString();
    WindowText(shell, window, px, py, table.values[static_cast<size_t>(v)], c, false);
    matched = true;
  }
  if (!matched) WindowText(shell, window, px, py, StatementText(st, "print", true), c, false);
}

// The integer variable after a typed key: its decimal form with the key appended, read again.
// A number past the 16-bit range cannot be held, and the key is then left out.
void AppendKeyToInteger(int16_t& value, std::string_view key) {
  const double number = std::nearbyint(NumberOfText(DecimalForm(value) + std::string(key)));
  if (number < -32768.0 || number > 32767.0) return;
  value = static_cast<int16_t>(number);
}

}  // namespace

void PrintStatement(Statement& st) {
  Shell& shell = st.shell;
  WindowSlot* window = ActiveWindowEntry(shell);
  if (window == nullptr) return;
  if (window->kind != kTextWindow) {
    PositionedPrint(st, *window);
    return;
  }
  ConsoleWrite(shell, *window, StatementText(st, "print", true));
  if (st.line.empty() || st.line.back() != ';') {
    window->textX = kLineStart;
    window->textY = static_cast<int16_t>(window->textY + kRowHeight);
  }
  ScrollWhenFull(shell, *window);
}

void InputStatement(Statement& st) {
  Shell& shell = st.shell;
  WindowSlot* window = ActiveWindowEntry(shell);
  if (window == nullptr) {
    // Another's window fills the screen: the prompt waits for the desktop to come back.
    if (shell.FullScreenView == 1) {
      st.advance = false;
      st.waiting = true;
    }
    return;
  }
  WindowSlot& w = *window;
  ScriptSlot& slot = st.slot;
  const int integer = IntegerVariableReference(st, 9);
  const int string = StringVariableReference(st, 9);
  if (slot.inputActive == 0 && w.kind == kTextWindow) {
    ConsoleWrite(shell, w, StatementText(st, "input", false) + " ?");
    if (integer != 0) slot.intValues[static_cast<size_t>(integer)] = 0;
    if (string != 0) slot.strValues[static_cast<size_t>(string)].clear();
    slot.inputActive = 1;
  }
  Pc& pc = shell.pc;
  const std::string key = shell.lastKey;
  if (key.empty()) {
    const float now = pc.TimerSeconds();
    if (SecondsSince(w.blinkTime, now) > kBlinkSeconds) {
      if (w.cursorShown == 0) {
        DrawAtCursor(shell, w, "_", kWhite);
        w.cursorShown = 1;
      } else {
        DrawAtCursor(shell, w, "_", kBlack);
        w.cursorShown = 0;
      }
      w.blinkTime = pc.TimerSeconds();
    }
    st.advance = false;
    st.waiting = true;  // a blink changes the screen, which counts by itself
    return;
  }
  if (key == kEnter) {
    slot.inputActive = 0;
    DrawAtCursor(shell, w, "_", kBlack);
    w.textX = kLineStart;
    w.textY = static_cast<int16_t>(w.textY + kRowHeight);
    return;
  }
  if (integer != 0) AppendKeyToInteger(slot.intValues[static_cast<size_t>(integer)], key);
  if (string != 0) slot.strValues[static_cast<size_t>(string)] += key;
  StoreEdges(w);
  DrawAtCursor(shell, w, "_", kBlack);
  DrawAtCursor(shell, w, key, kWhite);
  w.textX = static_cast<int16_t>(w.textX + kCharacterWidth);
  st.advance = false;
  shell.lastKey.clear();
  // The whole shell stands still for the pause after each key.
  WaitMoreThan(shell, kKeyPause);
}

void InkeyStatement(Statement& st) {
  const std::string& key = st.shell.lastKey;
  if (const int s = StringVariableReference(st, 2); s != 0) {
    st.slot.strValues[static_cast<size_t>(s)] = key;
  }
  if (const int i = IntegerVariableReference(st, 2); i != 0) {
    st.slot.intValues[static_cast<size_t>(i)] = RoundToInt16(NumberOfText(key));
  }
}

}  // namespace velm
