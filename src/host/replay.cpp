/*
 * Reads and writes the replay format, and translates keys between their written names and the form
 * the BIOS buffer holds. ParseReplay goes through the text line by line, checks each event
 * completely and gives up at the first bad line, so a caller gets either the whole list in time
 * order or an error. FormatReplayEvent turns one event back into a line, without the line end.
 * Both directions look keys up in the same table and convert between UTF-8 in the file and code
 * page 437 in the events.
 */
#include "host/replay.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "host/code_page.h"
#include "platform/decimal_text.h"
#include "platform/devices/keyboard.h"

namespace velm {

namespace {

struct NamedKey {
  const char* name;
  std::string key;
};

// Built on the first call and shared from then on. F2 to F9 count up from F1's scan code; F11 and
// F12 have constants of their own and are handled separately in KeyFromName and KeyName, so a
// change to the keys may concern all three places.
const std::array<NamedKey, 25>& NamedKeys() {
  static const std::array<NamedKey, 25> keys = {{
      {"Escape", "\x1b"},
      {"Enter", "\r"},
      {"Tab", "\t"},
      {"Backspace", "\b"},
      {"Space", " "},
      {"Up", ExtendedKey(scan::kUp)},
      {"Down", ExtendedKey(scan::kDown)},
      {"Left", ExtendedKey(scan::kLeft)},
      {"Right", ExtendedKey(scan::kRight)},
      {"Home", ExtendedKey(scan::kHome)},
      {"End", ExtendedKey(scan::kEnd)},
      {"PageUp", ExtendedKey(scan::kPageUp)},
      {"PageDown", ExtendedKey(scan::kPageDown)},
      {"Insert", ExtendedKey(scan::kInsert)},
      {"Delete", ExtendedKey(scan::kDelete)},
      {"F1", ExtendedKey(scan::kF1)},
      {"F2", ExtendedKey(scan::kF1 + 1)},
      {"F3", ExtendedKey(scan::kF1 + 2)},
      {"F4", ExtendedKey(scan::kF1 + 3)},
      {"F5", ExtendedKey(scan::kF1 + 4)},
      {"F6", ExtendedKey(scan::kF1 + 5)},
      {"F7", ExtendedKey(scan::kF1 + 6)},
      {"F8", ExtendedKey(scan::kF1 + 7)},
      {"F9", ExtendedKey(scan::kF1 + 8)},
      {"F10", ExtendedKey(scan::kF10)},
  }};
  return keys;
}

// Any run of white space separates words, so indentation and extra blanks in a replay line do not
// matter.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// The number must use up the whole text: "12x" is refused, and so are infinities and NaN.
std::optional<double> ParseNumber(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = ReadDouble(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Accepts a leading minus but no plus, and refuses a value too large for int instead of clipping
// it.
std::optional<int> ParseInt(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Returns 0 for an unknown name, which ParseReplay reports as an error. Case matters.
int ButtonFromName(const std::string& name) {
  if (name == "left") return 1;
  if (name == "right") return 2;
  return 0;
}

// The shortest text that reads back as the same time: "12.5", "0.0001", "1e+98".
std::string FormatTime(double time) {
  // Large enough: 17 digits with sign, point and a three-digit exponent take 24 characters.
  char buffer[32];
  // Adds digits until the text reads back as the same value. For 12.5 one digit gives "1e+01", and
  // three are the first to match. Seventeen digits identify any double, so the loop ends there at
  // the latest.
  for (int digits = 1;; ++digits) {
    const int length = std::snprintf(buffer, sizeof buffer, "%.*g", digits, time);
    double back = 0.0;
    ReadDouble(buffer, buffer + length, back);
    if (back == time || digits == 17) return std::string(buffer, static_cast<size_t>(length));
  }
}

// The rest of the line after the first `words` words, as typed.
std::string RestAfterWords(std::string_view line, int words) {
  // Works on the raw line, not on its words, so that blanks inside the text survive. Only one
  // separator is skipped after the command: "2 text  a b", with two blanks after "text", gives " a
  // b".
  size_t pos = 0;
  for (int w = 0; w < words; ++w) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
  }
  if (pos < line.size()) ++pos;  // the one separator after the command word
  return std::string(line.substr(pos));
}

}  // namespace

std::optional<std::string> KeyFromName(std::string_view name) {
  for (const NamedKey& named : NamedKeys()) {
    if (name == named.name) return named.key;
  }
  if (name == "F11") return ExtendedKey(scan::kF11);
  if (name == "F12") return ExtendedKey(scan::kF12);
  // A blank cannot be a word of a replay line, so it has to be written as Space. The cast keeps
  // bytes from 128 up from counting as negative.
  if (name.size() == 1 && static_cast<unsigned char>(name[0]) > 32) return std::string(name);
  // Ctrl with a letter: its control code.
  constexpr std::string_view kCtrl = "Ctrl+";
  if (name.size() == kCtrl.size() + 1 && name.substr(0, kCtrl.size()) == kCtrl) {
    const char letter = name.back();
    // "Ctrl+C" gives 'C' - 'A' + 1 = 3. Small letters are not accepted.
    if (letter >= 'A' && letter <= 'Z') return std::string(1, static_cast<char>(letter - 'A' + 1));
  }
  // One character beyond ASCII (UTF-8) that code page 437 has: its code.
  size_t pos = 0;
  const std::optional<uint8_t> code =
      name.empty() ? std::nullopt : Cp437ForCodePoint(NextCodePoint(name, pos));
  // `pos` at the end proves that the name was a single character. Codes below 128 are refused
  // here, since plain characters were dealt with above.
  if (code && pos == name.size() && *code >= 128) return std::string(1, static_cast<char>(*code));
  return std::nullopt;
}

std::string KeyName(const std::string& key) {
  for (const NamedKey& named : NamedKeys()) {
    if (key == named.key) return named.name;
  }
  if (key == ExtendedKey(scan::kF11)) return "F11";
  if (key == ExtendedKey(scan::kF12)) return "F12";
  if (key.size() == 1) {
    const auto code = static_cast<uint8_t>(key[0]);
    if (code >= 1 && code <= 26) return "Ctrl+" + std::string(1, static_cast<char>('A' + code - 1));
    if (code >= 128) return Utf8ForCp437(code);
  }
  return key;
}

std::optional<std::vector<ReplayEvent>> ParseReplay(std::string_view text, std::string& error) {
  std::vector<ReplayEvent> events;
  double previous = 0.0;
  int lineNumber = 0;
  size_t start = 0;
  // The "<=" lets a last line without a line feed, and an empty text, through the loop once. An
  // empty text is valid and gives an empty list.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Removes one carriage return only. FormatReplayEvent relies on this: the text "ab\r" is
    // written with two, and one is left after reading.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    ++lineNumber;
    // Sets the error and yields nullopt, so that `return fail(...)` ends the parse. Lines count
    // from 1, blank ones and comments included.
    const auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why;
      return std::nullopt;
    };
    const std::vector<std::string> words = Words(line);
    // Only a '#' that opens the first word makes a comment; further on it is an ordinary
    // character, in a typed text for instance.
    if (words.empty() || words[0][0] == '#') {
      if (end == text.size()) break;
      continue;
    }
    if (words.size() < 2) return fail("expected a time and a command");
    ReplayEvent event;
    event.line = lineNumber;
    const bool relative = words[0][0] == '+';
    const std::optional<double> time = ParseNumber(relative ? words[0].substr(1) : words[0]);
    if (!time || *time < 0.0) return fail("bad time '" + words[0] + "'");
    // After an event at 12, "+0.5" means 12.5; before the first event it counts from 0. Two finite
    // times can still add up to infinity, hence the second check. Equal times are allowed and keep
    // their order in the file.
    event.time = relative ? previous + *time : *time;
    if (!std::isfinite(event.time)) return fail("bad time '" + words[0] + "'");
    if (event.time < previous) return fail("time goes backwards");
    previous = event.time;
    const std::string& command = words[1];
    const size_t args = words.size() - 2;
    if (command == "move") {
      if (args != 2) return fail("move takes X Y");
      const auto x = ParseInt(words[2]);
      const auto y = ParseInt(words[3]);
      if (!x || !y) return fail("bad coordinates");
      event.kind = ReplayKind::Move;
      event.x = *x;
      event.y = *y;
    } else if (command == "down" || command == "up" || command == "click") {
      // Must come first: without an argument there is no words[2] to read.
      if (args < 1) return fail(command + " takes left or right");
      event.button = ButtonFromName(words[2]);
      if (event.button == 0) return fail("unknown button '" + words[2] + "'");
      event.kind = command == "down" ? ReplayKind::Down
                   : command == "up" ? ReplayKind::Up
                                     : ReplayKind::Click;
      // Three arguments are the button, X and Y. A press or release takes no position, so extra
      // words there end in the error below.
      if (event.kind == ReplayKind::Click && args == 3) {
        const auto x = ParseInt(words[3]);
        const auto y = ParseInt(words[4]);
        if (!x || !y) return fail("bad coordinates");
        event.x = *x;
        event.y = *y;
        event.hasPosition = true;
      } else if (args != 1) {
        return fail(command + " takes a button" +
                    std::string(command == "click" ? " and optionally X Y" : ""));
      }
    } else if (command == "key") {
      if (args != 1) return fail("key takes one key name");
      const auto key = KeyFromName(words[2]);
      if (!key) return fail("unknown key '" + words[2] + "'");
      event.kind = ReplayKind::Key;
      event.text = *key;
    } else if (command == "text") {
      event.kind = ReplayKind::Text;
      // UTF-8, typed as code page 437 codes; characters the code page lacks are dropped.
      event.text = Cp437FromUtf8(RestAfterWords(line, 2));
      // Also catches a text made up only of characters the code page lacks, as nothing of it is
      // left.
      if (event.text.empty()) return fail("text takes characters");
    } else if (command == "shot" || command == "vram" || command == "state") {
      // File names are single words here and so cannot contain blanks.
      if (args != 1) return fail(command + " takes a file name");
      event.kind = command == "shot"   ? ReplayKind::Shot
                   : command == "vram" ? ReplayKind::Vram
                                       : ReplayKind::State;
      event.text = words[2];
    } else if (command == "quit") {
      if (args != 0) return fail("quit takes nothing");
      event.kind = ReplayKind::Quit;
    } else {
      return fail("unknown command '" + command + "'");
    }
    events.push_back(event);
    if (end == text.size()) break;
  }
  return events;
}

// Writes the time as an absolute one, even if the event was read with "+".
std::string FormatReplayEvent(const ReplayEvent& event) {
  std::string line = FormatTime(event.time) + " ";
  const char* button = event.button == 2 ? "right" : "left";
  switch (event.kind) {
    case ReplayKind::Move:
      return line + "move " + std::to_string(event.x) + " " + std::to_string(event.y);
    case ReplayKind::Down:
      return line + "down " + button;
    case ReplayKind::Up:
      return line + "up " + button;
    case ReplayKind::Click:
      line += std::string("click ") + button;
      if (event.hasPosition) line += " " + std::to_string(event.x) + " " + std::to_string(event.y);
      return line;
    case ReplayKind::Key:
      return line + "key " + (event.text == " " ? std::string("Space") : KeyName(event.text));
    case ReplayKind::Text:
      // A last CR is read as part of a CR LF line end: a text that ends in one gets another.
      {
        line += "text ";
        for (const char c : event.text) {
          // Where char is signed, codes from 128 up would be negative and miss the test below; the
          // cast prevents that.
          const auto code = static_cast<uint8_t>(c);
          if (code >= 128) {
            line += Utf8ForCp437(code);
          } else {
            line.push_back(c);
          }
        }
        return line + (!event.text.empty() && event.text.back() == '\r' ? "\r" : "");
      }
    case ReplayKind::Shot:
      return line + "shot " + event.text;
    case ReplayKind::Vram:
      return line + "vram " + event.text;
    case ReplayKind::State:
      return line + "state " + event.text;
    case ReplayKind::Quit:
      return line + "quit";
  }
  return line;
}

}  // namespace velm
