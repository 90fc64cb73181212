#pragma once
// The shell's whole state: every table of the desktop, the windows and the scripts, and the PC it
// runs on. Operations are free functions taking Shell&.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/pc.h"
#include "script/script_lines.h"
#include "script/variable_names.h"

namespace velm {

class TraceLog;

inline constexpr int kWindowEntries = 6;  // 0 = the desktop, 1 to 5 windows
inline constexpr int kScriptSlots = 6;    // 0 = no script, 1 to 5 scripts
inline constexpr int kScriptLines = 61;   // indexes 0 to 60
inline constexpr int kVariables = 16;     // indexes 0 to 15; 0 is the unnamed element
inline constexpr int kDeskEntries = 256;  // indexes 0 to 255; entries from 1
inline constexpr int kConfigLines = 11;   // indexes 0 to 10; lines from 1
inline constexpr int kSystemVariables = 11;

// What each numbered line of velm.ini holds (line 2 and lines 9 and 10 are not read).
namespace config_line {
inline constexpr int kScreenMode = 1;
inline constexpr int kWallpaperSwitch = 3;  // exactly "1" draws the wallpaper
inline constexpr int kWallpaper = 4;        // a picture in the gfx folder
inline constexpr int kFilePicture = 5;      // the icon of a desk file that is no program
inline constexpr int kSaverSwitch = 6;      // 1 turns the screen saver on
inline constexpr int kIdleMinutes = 7;      // before the saver starts
inline constexpr int kProgramPicture = 8;   // the icon of EXE and COM files
}  // namespace config_line

struct WindowSlot {
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
  std::string title;
  int16_t textX = 0;
  int16_t textY = 0;
  int16_t kind = 0;         // 0 text, 1 grey, 2 graphics
  int16_t scriptSlot = 0;   // owner's slot; 0 = entry free
  uint32_t scriptLoad = 0;  // owner's load of that slot (ScriptSlot::load when it opened)
  int16_t rightEdge = 0;
  int16_t bottomEdge = 0;
  float blinkTime = 0.0f;
  int16_t cursorShown = 0;
  int16_t retraceWait = 0;
};

struct ScriptSlot {
  ScriptLines<kScriptLines> lines{};  // written through Set, which prepares each line
  int16_t lineCount = 0;              // 0 = slot free
  int16_t programCounter = 0;
  VariableNames<kVariables> intNames{};  // written through Set and Clear
  std::array<int16_t, kVariables> intValues{};
  int16_t intCount = 0;
  VariableNames<kVariables> strNames{};
  std::array<std::string, kVariables> strValues{};
  int16_t strCount = 0;
  float sleepStart = 0.0f;
  int16_t inputActive = 0;
  // Counts the loads of this slot: a window opened by an earlier load belongs to nobody.
  uint32_t load = 0;
};

// The read-only string variables the main loop fills on entry.
inline constexpr std::string_view kDateVariableName = "date$";
inline constexpr std::string_view kTimeVariableName = "time$";

struct SystemVariableTable {
  std::array<std::string, kSystemVariables> names{};
  std::array<std::string, kSystemVariables> values{};
  int16_t count = 0;
};

struct MouseStateValues {
  int16_t x = 0;
  int16_t y = 0;
  int16_t buttons = 0;
};

// The entry `n` of a table, or nullptr when n lies below `lowest` or past the table's end.
template <typename Table>
auto* TableEntry(Table& table, int n, int lowest) {
  return n >= lowest && n < static_cast<int>(table.size()) ? &table[static_cast<size_t>(n)]
                                                           : nullptr;
}

struct Shell {
  explicit Shell(Pc& machine) : pc(machine) {}
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  Pc& pc;

  // A window by number (0 the desktop, 1 to 5 the windows) and a script slot by number (1 to 5;
  // 0 is no script): nullptr for any other number. The one range check of both tables.
  WindowSlot* Window(int n) { return TableEntry(windows, n, 0); }
  const WindowSlot* Window(int n) const { return TableEntry(windows, n, 0); }
  ScriptSlot* Script(int s) { return TableEntry(scripts, s, 1); }
  const ScriptSlot* Script(int s) const { return TableEntry(scripts, s, 1); }

  // Windows.
  std::array<WindowSlot, kWindowEntries> windows{};
  int16_t ActiveWindow = 0;
  int16_t WindowCount = 0;
  ImageBuffer BackImage = ImageBuffer(1);
  ImageBuffer FrontImage = ImageBuffer(1);
  int16_t FullScreenView = 0;
  int16_t FullScreenSavedX = 0;
  int16_t FullScreenSavedY = 0;

  // Scripts.
  std::array<ScriptSlot, kScriptSlots> scripts{};
  int16_t CurrentSlot = 0;
  int16_t ScriptCount = 0;

  // Desktop.
  std::array<std::string, kDeskEntries> DeskEntries{};
  int16_t deskCount = 0;
  int16_t iconX = 0;  // where the next icon goes; start-up puts it at the first icon
  int16_t iconY = 0;

  // Configuration and system variables.
  std::array<std::string, kConfigLines> ConfigLines{};
  int16_t configCount = 0;
  SystemVariableTable SystemVariables{};

  // Main loop.
  MouseStateValues MouseState{};
  int16_t previousX = 0;
  int16_t previousY = 0;
  std::string lastKey;
  float idleStart = 0.0f;
  int16_t saverSwitch = 0;
  int16_t idleTime = 0;     // seconds
  int16_t screenMode = 12;  // configuration line 1, rounded

  // --trace: where statements and events are logged; nullptr when tracing is off.
  TraceLog* trace = nullptr;
  // Where notes for the user go on the host's terminal; nullptr: nowhere.
  std::ostream* terminal = nullptr;
};

}  // namespace velm
