/*
 * Turns the arguments into a RunOptions, or into an error text for the first one that is wrong.
 * ParseCommandLine walks the list once from left to right, taking a following argument where an
 * option needs a value and checking numbers, dates and times through the small parsers above it. A
 * repeated option overwrites its earlier value. Only the form of the values is judged here: no
 * file is opened, and options are not compared with one another.
 */
#include "host/run_options.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <type_traits>

#include "platform/decimal_text.h"

namespace velm {

namespace {

// The whole text as one number of the type of `value`.
template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
  // Whatever follows the number makes it invalid. `value` may be changed even so: "12x" stores 12
  // in an int and then returns false, so callers must not use it after a failure.
  const char* end = text.data() + text.size();
  std::from_chars_result result{};
  // The branch not taken is discarded at compile time, so ReadDouble is not instantiated for the
  // integer types.
  if constexpr (std::is_floating_point_v<Number>) {
    result = ReadDouble(text.data(), end, value);
  } else {
    result = std::from_chars(text.data(), end, value);
  }
  return result.ec == std::errc() && result.ptr == end;
}

// Insists on exactly mm-dd-yyyy, zeros included, because MakePcOptions later cuts the text at the
// same fixed places.
bool ValidDate(const std::string& text) {
  // The length is tested first, so that positions 2 and 5 exist.
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
  int month = 0;
  int day = 0;
  int year = 0;
  if (!ParseNumber(text.substr(0, 2), month) || !ParseNumber(text.substr(3, 2), day) ||
      !ParseNumber(text.substr(6, 4), year)) {
    return false;
  }
  // Also guards the table below, which is indexed with month - 1. A field like "-1" parses as a
  // number and is refused here, or for the day in the last line.
  if (month < 1 || month > 12 || year < 1980 || year > 2099) return false;
  // A day the month does not have is refused rather than moved to the month's last day.
  constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  // The table holds 29 for February, and other than leap years get 28: 02-29-2000 passes,
  // 02-29-1999 does not.
  const int days = month == 2 && !leap ? 28 : kDays[month - 1];
  return day >= 1 && day <= days;
}

}  // namespace

std::optional<double> ParseClockTime(const std::string& text) {
  int h = 0;
  int m = 0;
  int s = 0;
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  if (!ParseNumber(text.substr(0, 2), h) || !ParseNumber(text.substr(3, 2), m) ||
      !ParseNumber(text.substr(6, 2), s)) {
    return std::nullopt;
  }
  // Negative values are possible, since "-1" fits a field of two characters.
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
  // "01:02:03" gives 3600 + 120 + 3 = 3723. The result lies between 0 and 86399, so it cannot be
  // mistaken for the -1 that startTime holds by default.
  return h * 3600.0 + m * 60.0 + s;
}

// Kept in step by hand: option names repeat those compared in ParseCommandLine, and defaults such
// as the 3600 seconds repeat those of RunOptions.
std::string UsageText() {
  return "Usage: velm [options]\n"
         "A mouse-driven desktop shell on an emulated DOS PC with VGA, mouse and speaker.\n"
         "\n"
         "  --root DIR            folder mounted as drive C: (default: the shipped root/)\n"
         "  --headless            no window and no sound device; runs on a virtual clock\n"
         "  --replay FILE         drive a headless run with a replay file (implies --headless)\n"
         "  --record FILE         write the live session as a replay file\n"
         "  --shot FILE.png       save a screenshot of the last screen when the run ends\n"
         "  --scale N             window scale (default, and at most: the largest that fits)\n"
         "  --fullscreen          fill the screen; Alt+Enter in the window switches it on and off\n"
         "  --audio sdl|wav:FILE|none   where the speaker sounds (window default: sdl,\n"
         "                        headless default: none)\n"
         "  --pass-rate N         at most N main-loop passes a second (default: unlimited)\n"
         "  --start-time hh:mm:ss the clock's time of day at the start\n"
         "  --start-date mm-dd-yyyy  the date at the start (headless)\n"
         "  --no-mouse            a PC without a mouse driver\n"
         "  --timeout SECONDS     headless: stop after this many virtual seconds, the real\n"
         "                        seconds of waits for DOS programs counted too (default 3600)\n"
         "  --exec LINE           run one command line on the drives and print its output\n"
         "  --dos-emulator CMD    host command that runs DOS programs (.COM, .EXE): its words,\n"
         "                        with {} standing for the program's host path (else added\n"
         "                        at the end), then the program's arguments; \"\" for none.\n"
         "                        Default: \"dosbox -exit {}\" when dosbox is on PATH (headless:\n"
         "                        with SDL_VIDEODRIVER and SDL_AUDIODRIVER set to dummy).\n"
         "                        DOSBox mounts the program's folder as its drive C:. What the\n"
         "                        emulator prints goes to velm's standard error.\n"
         "  --check FILE...       check scripts without running them; exit status 0 when\n"
         "                        clean, 1 with findings (FILE:LINE: message), 2 when a\n"
         "                        file cannot be read\n"
         "  --trace FILE          log every script statement, launch, window open and close\n"
         "                        and report, with the clock's time, slot and line\n"
         "  --trace-limit BYTES   stop the trace at this size (default 16777216, 16 MiB)\n"
         "  --help                this text\n"
         "  --version             the version\n";
}

std::optional<RunOptions> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& error) {
  RunOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument whatever it looks like, so a value may begin with dashes or be
    // empty. `i` is captured by reference: moving it on keeps the loop from reading the value as
    // an option.
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a bad option later in the line is still an error.
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--no-mouse") {
      options.noMouse = true;
    } else if (arg == "--root") {
      if (!value(options.root)) return std::nullopt;
    } else if (arg == "--replay") {
      if (!value(options.replay)) return std::nullopt;
      options.headless = true;
    } else if (arg == "--record") {
      if (!value(options.record)) return std::nullopt;
    } else if (arg == "--shot") {
      if (!value(options.shot)) return std::nullopt;
    } else if (arg == "--exec") {
      if (!value(options.exec)) return std::nullopt;
      // An empty `exec` is also the default, so the blank is what shows that the option was given.
      if (options.exec.empty()) options.exec = " ";  // still a command line: an empty one
    } else if (arg == "--check") {
      // Every argument after it is a script to check.
      options.check.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      if (options.check.empty()) {
        error = "--check needs at least one FILE";
        return std::nullopt;
      }
      // The rest of the line is used up: "--check a --trace b" checks three files, "a", "--trace"
      // and "b". Other options have to stand before it.
      break;
    } else if (arg == "--trace") {
      if (!value(options.trace)) return std::nullopt;
      // TraceFile::Open takes an empty name as "no trace", so it would otherwise be ignored
      // without a word.
      if (options.trace.empty()) {
        error = "--trace needs a FILE";
        return std::nullopt;
      }
    } else if (arg == "--trace-limit") {
      if (!value(text)) return std::nullopt;
      // Zero stands for the log's default and cannot be asked for. The type is unsigned, so a
      // minus sign fails in the parse.
      if (!ParseNumber(text, options.traceLimit) || options.traceLimit == 0) {
        error = "--trace-limit takes a whole number of bytes above 0";
        return std::nullopt;
      }
    } else if (arg == "--dos-emulator") {
      if (!value(options.dosEmulator)) return std::nullopt;
      // Tells an empty command, which means no emulator, from an option that was not given.
      options.dosEmulatorGiven = true;
    } else if (arg == "--scale") {
      if (!value(text)) return std::nullopt;
      // Zero, the default, means the largest scale that fits; it can only be had by leaving the
      // option out.
      if (!ParseNumber(text, options.scale) || options.scale < 1 || options.scale > 16) {
        error = "--scale takes a whole number from 1 to 16";
        return std::nullopt;
      }
    } else if (arg == "--pass-rate") {
      if (!value(text)) return std::nullopt;
      // Zero is kept for "unlimited", the default.
      if (!ParseNumber(text, options.passRate) || options.passRate < 1) {
        error = "--pass-rate takes a whole number above 0";
        return std::nullopt;
      }
    } else if (arg == "--timeout") {
      if (!value(text)) return std::nullopt;
      // "inf" would let a wait for a key that never comes spin for ever.
      if (!ParseNumber(text, options.timeout) || !std::isfinite(options.timeout) ||
          !(options.timeout > 0.0)) {
        error = "--timeout takes a number of seconds above 0";
        return std::nullopt;
      }
    } else if (arg == "--start-time") {
      if (!value(text)) return std::nullopt;
      const auto seconds = ParseClockTime(text);
      if (!seconds) {
        error = "--start-time takes hh:mm:ss";
        return std::nullopt;
      }
      options.startTime = *seconds;
    } else if (arg == "--start-date") {
      if (!value(options.startDate)) return std::nullopt;
      // MakePcOptions converts this text without checks of its own, so a bad date has to stop
      // here.
      if (!ValidDate(options.startDate)) {
        error = "--start-date takes mm-dd-yyyy";
        return std::nullopt;
      }
    } else if (arg == "--audio") {
      if (!value(options.audio)) return std::nullopt;
      // "wav:" alone is refused, so the path that OpenWavCapture cuts off behind it is not empty.
      if (options.audio != "sdl" && options.audio != "none" &&
          !(options.audio.rfind("wav:", 0) == 0 && options.audio.size() > 4)) {
        error = "--audio takes sdl, wav:FILE or none";
        return std::nullopt;
      }
    } else {
      // Words without dashes end up here too: outside --check, an argument is either an option or
      // the value of one.
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace velm
