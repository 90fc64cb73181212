#pragma once
// Replay files: timed input and snapshot commands, one event a line. The headless runner reads
// them; --record writes the same format from a live session.
//
//   # comment
//   TIME move X Y             pointer to X, Y in the mouse driver's coordinates
//   TIME down left|right      a button goes down (and stays down)
//   TIME up left|right
//   TIME click left|right [X Y]   down, and up again 0.05 s later
//   TIME key NAME             Escape Enter Tab Backspace Space Up Down Left Right Home End
//                             PageUp PageDown Insert Delete F1..F12, or one character
//   TIME text CHARACTERS      each character typed as a key (the rest of the line)
//   TIME shot FILE.png        screenshot as the screen shows it
//   TIME vram FILE.pgm        colour numbers of video memory
//   TIME state FILE.json      the shell's tables
//   TIME quit                 end the run, status 0
//
// TIME is virtual seconds since the start ("12.5"), or "+0.5" after the previous event. A
// carriage return that ends a line is part of its CR LF end, so a text ending in one is written
// with one more.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

enum class ReplayKind { Move, Down, Up, Click, Key, Text, Shot, Vram, State, Quit };

struct ReplayEvent {
  double time = 0.0;
  ReplayKind kind = ReplayKind::Quit;
  int x = 0;
  int y = 0;
  bool hasPosition = false;  // click X Y
  int button = 0;            // 1 left, 2 right
  std::string text;          // key (as the BIOS buffer holds it), typed text, or a file name
  int line = 0;              // line in the replay file
};

// Parses a whole file; nullopt and `error` ("line N: ...") on the first bad line.
std::optional<std::vector<ReplayEvent>> ParseReplay(std::string_view text, std::string& error);
std::string FormatReplayEvent(const ReplayEvent& event);

// A key name of the format to the key as the BIOS buffer holds it.
std::optional<std::string> KeyFromName(std::string_view name);
// The name a key is written with.
std::string KeyName(const std::string& key);

}  // namespace velm
