#pragma once
// The command line of velm.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velm {

struct RunOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string root;    // folder mounted as C: ("" = the shipped root next to velm)
  std::string replay;  // replay file driving the run
  std::string record;  // write the live session as a replay file
  std::string shot;    // PNG of the last screen when the run ends
  int scale = 0;       // window scale, 0 = the largest that fits
  bool fullscreen = false;
  std::string audio;        // "sdl", "wav:FILE", "none"; "" = sdl in a window, none headless
  int passRate = 0;         // main-loop passes a second at most, 0 = unlimited
  double startTime = -1.0;  // --start-time hh:mm:ss, seconds past midnight
  std::string startDate;    // --start-date mm-dd-yyyy (virtual clock)
  bool noMouse = false;
  double timeout = 3600.0;         // headless: virtual seconds before the run is stopped
  std::string exec;                // --exec LINE: one command-interpreter line, output to stdout
  std::string dosEmulator;         // host command for DOS executables, "{}" for the program
  bool dosEmulatorGiven = false;   // --dos-emulator given (else dosbox from PATH, if any)
  std::vector<std::string> check;  // --check FILE...: scripts to check instead of a run
  std::string trace;               // --trace FILE: log every statement and event
  uint64_t traceLimit = 0;         // --trace-limit BYTES; 0 = the log's default
};

// Parses argv; on a bad command line returns nullopt and sets `error`.
std::optional<RunOptions> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& error);
std::string UsageText();

// "hh:mm:ss" to seconds past midnight; nullopt when malformed.
std::optional<double> ParseClockTime(const std::string& text);

}  // namespace velm
