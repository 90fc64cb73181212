// The interactive prompt: "C:\PATH>", keys echoed on the emulated screen, Backspace and Escape
// edit the line, Enter runs it, EXIT returns.
#include <algorithm>
#include <string>

#include "platform/command/command_interpreter.h"
#include "platform/command/command_session.h"
#include "platform/devices/keyboard.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace velm {

namespace {

constexpr char kEnter = '\r';
constexpr char kBackspace = '\b';
constexpr char kEscape = 27;
constexpr char kCtrlZ = 26;
constexpr uint8_t kF6Scan = scan::kF1 + 5;

void Show(Pc& pc, const std::string& text, bool endLine) {
  pc.vga.PrintText(text, endLine);
  if (pc.transcript == nullptr) return;
  pc.transcript->append(text);
  if (endLine) pc.transcript->push_back('\n');
}

// Where the typed line sits on the screen. The row of its start is worked out again after every
// echo, since echoing at the bottom row scrolls the screen.
struct EchoedLine {
  int startRow = 1;
  int startCol = 1;

  void Echoed(const Pc& pc, size_t length) {
    const int columns = pc.vga.TextColumns();
    const int last = startCol - 1 + static_cast<int>(length) - 1;
    startRow = pc.vga.CursorRow() - last / columns;
  }
  // Blanks the character that stood at `index` and leaves the cursor there.
  void Erase(Pc& pc, size_t index) const {
    const int columns = pc.vga.TextColumns();
    const int offset = startCol - 1 + static_cast<int>(index);
    const int row = std::max(1, startRow + offset / columns);
    const int col = offset % columns + 1;
    pc.vga.SetTextCursor(row, col);
    pc.vga.PrintText(" ", false);
    pc.vga.SetTextCursor(row, col);
  }
};

// How a typed character shows on the screen: a Ctrl-Z as DOS shows it, in two cells.
std::string Echo(char c) {
  return c == kCtrlZ ? std::string("^Z") : std::string(1, c);
}

// The line as its echo shows it.
std::string ShownLine(const std::string& line) {
  std::string shown;
  for (const char c : line) shown += Echo(c);
  return shown;
}

std::string Prompt(Pc& pc) {
  try {
    return pc.dos.FullPath("") + ">";
  } catch (const DosError&) {
    return std::string(1, static_cast<char>('A' + pc.dos.CurrentDrive())) + ">";
  }
}

}  // namespace

std::string ReadTypedLine(Pc& pc, size_t maxLength) {
  std::string line;
  EchoedLine echo{pc.vga.CursorRow(), pc.vga.CursorCol()};
  size_t shown = 0;  // cells the line takes on the screen
  // Backspace takes the last character off the screen too, both cells of a "^Z".
  const auto takeLast = [&] {
    const size_t cells = Echo(line.back()).size();
    line.pop_back();
    for (size_t i = 0; i < cells; ++i) echo.Erase(pc, --shown);
  };
  for (;;) {
    const std::string key = pc.ReadKey();
    if (key.empty()) {
      pc.SleepSeconds(0);
      continue;
    }
    // F6 types Ctrl+Z, as DOS users end a typed file; other extended keys do not edit the line.
    if (key.size() > 1 && key != ExtendedKey(kF6Scan)) continue;
    const char c = key.size() > 1 ? kCtrlZ : key[0];
    if (c == kEnter || c == '\n') break;
    if (c == kBackspace) {
      if (!line.empty()) takeLast();
      continue;
    }
    if (c == kEscape) {
      while (!line.empty()) takeLast();
      continue;
    }
    if (c != kCtrlZ && static_cast<unsigned char>(c) < ' ') continue;
    if (line.size() >= maxLength) {
      pc.Beep();
      continue;
    }
    // A Ctrl-Z is kept in the line.
    line.push_back(c);
    const std::string echoed = Echo(c);
    pc.vga.PrintText(echoed, false);
    shown += echoed.size();
    echo.Echoed(pc, shown);
  }
  pc.vga.PrintText("", true);
  if (pc.transcript != nullptr) pc.transcript->append(ShownLine(line) + "\n");
  return line;
}

void RunInteractive(Pc& pc, CommandSession& session) {
  bool blankBefore = false;
  while (!session.exit) {
    if (blankBefore && session.echo) Show(pc, "", true);
    if (session.echo) Show(pc, Prompt(pc), false);
    // A Ctrl-Z ends the line's text, as it ends a file: what follows it is not part of the
    // command.
    std::string line = ReadTypedLine(pc, kMaxCommandLine);
    line.resize(std::min(line.size(), line.find(kCtrlZ)));
    const bool typed = line.find_first_not_of(" \t") != std::string::npos;
    // A line comes any time after the last: a prompt started by a command line ("COMMAND")
    // stands inside that line's listings, which may be out of date by now.
    pc.dos.ForgetListings();
    if (typed) RunSessionLine(pc, line, session);
    blankBefore = typed && !session.cleared;
  }
}

}  // namespace velm
