#include "script/script_check.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <set>

#include "platform/devices/speaker.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "script/arguments.h"
#include "script/control_flow.h"
#include "script/keyword_table.h"
#include "script/launcher.h"
#include "script/ringtone.h"
#include "script/sound_commands.h"
#include "script/system_commands.h"
#include "script/tokens.h"
#include "script/variables.h"
#include "shell/shell.h"
#include "windows/window_table.h"

namespace velm {

namespace {

constexpr int kFile = 1;
constexpr int kCheckedSlot = 1;

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string_view TrimmedRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The tokens of each statement that are read as variable names; a name ending in "%" is looked
// up among the integer variables, one ending in "$" among the string variables. "let" and
// "print" have forms of their own (below).
struct VariableTokens {
  std::string_view keyword;
  std::array<int, 6> tokens;  // 0 = no further token
};
constexpr std::array kVariableTokens{
    VariableTokens{"if", {2, 4}},
    VariableTokens{"circle", {2, 3, 4, 5, 6}},
    VariableTokens{"point", {2, 3, 4}},
    VariableTokens{"pset", {2, 3, 4}},
    VariableTokens{"line", {2, 3, 4, 5, 6, 7}},
    VariableTokens{"sound", {2, 3}},
    VariableTokens{"inkey$", {2}},
    VariableTokens{"input", {9}},
};

// A script as the launcher stores it, with the file line of every stored index, and the
// variables that its "dim" lines declare, run through the real statement on a scratch shell.
class ScriptChecker {
 public:
  explicit ScriptChecker(const std::vector<std::string>& fileLines)
      : pc_(PcOptions{}), shell_(pc_), slot_(shell_.scripts[kCheckedSlot]) {
    const int read = static_cast<int>(fileLines.size());
    for (int i = 0; i < read; ++i) {
      const auto index = static_cast<size_t>(StoredLineIndex(i));
      slot_.lines.Set(index, fileLines[static_cast<size_t>(i)]);
      fileLine_[index] = i + 1;
    }
    slot_.lineCount = static_cast<int16_t>(StoredLineIndex(read));
    stored_ = std::min(read, kScriptLines);
    readLines_ = read;
  }

  std::vector<CheckFinding> Run() {
    if (readLines_ == 0) {
      findings_.push_back(
          {1, "the file has no line, so no \"Velm_file\" marker: the script will not load"});
      return findings_;
    }
    if (!HasScriptMarker(Line(0))) {
      Add(0, "the first line has no \"Velm_file\" as its second word: the script will not load");
    }
    if (readLines_ > kScriptLines) {
      findings_.push_back(
          {kScriptLines, "lines " + std::to_string(kScriptLines) + " to " +
                             std::to_string(readLines_ - 1) +
                             " are dropped: a script keeps its first 60 lines and its last line (" +
                             std::to_string(readLines_) + "), which runs as the 61st"});
    }
    Declare();
    for (int i = 0; i < stored_; ++i) {
      if (!Line(i).empty()) CheckLine(i);
    }
    CheckEmptyLines();
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const CheckFinding& a, const CheckFinding& b) { return a.line < b.line; });
    return findings_;
  }

 private:
  const std::string& Line(int index) const { return slot_.lines[static_cast<size_t>(index)]; }

  void Add(int index, std::string message) {
    findings_.push_back({fileLine_[static_cast<size_t>(index)], std::move(message)});
  }

  // Every "dim" in line order through DimStatement; also collects the labels "goto" names.
  void Declare() {
    for (int i = 0; i < stored_; ++i) {
      const std::string& line = Line(i);
      const std::string_view keyword = TokenView(line, 1);
      if (keyword == "goto") labels_.insert(std::string(TokenView(line, 2)));
      if (keyword != "dim") continue;
      const char kind = line.back();
      const std::string_view name = TokenView(line, 2);
      if (kind != '%' && kind != '$') {
        Add(i, "\"dim " + std::string(name) +
                   "\" declares nothing: the kind is the line's last character, which must be % "
                   "or $");
        continue;
      }
      const bool integer = kind == '%';
      const int16_t& count = integer ? slot_.intCount : slot_.strCount;
      const int before = count;
      const bool known =
          (integer ? IntegerVariableIndex(slot_, name) : StringVariableIndex(slot_, name)) != 0;
      const PreparedLine prepared(line);
      Statement statement(shell_, slot_, kCheckedSlot, prepared);
      DimStatement(statement);
      if (!known && count == before) {
        Add(i, std::string("a 16th ") + (integer ? "integer" : "string") + " variable (" +
                   std::string(name) + "): a script holds 15 of each kind, so it is not declared");
      }
    }
  }

  bool Declared(std::string_view name) const {
    switch (KindOfName(name)) {
      case VariableKind::Integer:
        return IntegerVariableIndex(slot_, name) != 0;
      case VariableKind::String:
        return StringVariableIndex(slot_, name) != 0;
      case VariableKind::Neither:
        break;
    }
    return true;  // no variable name at all
  }

  // A variable name that no "dim" declares, reported once per line.
  void CheckName(int index, std::string_view name, std::set<std::string>& reported) {
    if (Declared(name) || !reported.insert(std::string(name)).second) return;
    const bool integer = KindOfName(name) == VariableKind::Integer;
    Add(index, std::string(name) + " is used but never declared with \"dim\" (" +
                   (integer ? "it reads as 0 and keeps nothing)"
                            : "it stands for the script's one unnamed string)"));
  }

  void CheckLine(int index) {
    const std::string& line = Line(index);
    const PreparedLine prepared(line);
    Statement st(shell_, slot_, kCheckedSlot, prepared);
    const std::string_view keyword = st.Token(1);
    std::set<std::string> reported;
    if (FindStatementHandler(keyword) == nullptr) {
      CheckUnknown(index, keyword);
      return;
    }
    for (const VariableTokens& entry : kVariableTokens) {
      if (entry.keyword != keyword) continue;
      for (const int k : entry.tokens) {
        if (k != 0) CheckName(index, st.Token(k), reported);
      }
    }
    if (keyword == "let") {
      CheckLet(index, st, reported);
    } else if (keyword == "print") {
      // A window of kind 1 or 2 prints token 4, a system variable too; the line may also be
      // that of a one-word "print time$" in such a window, whose token 4 repeats token 2.
      const auto notSystem = [](std::string_view name) {
        return name != kDateVariableName && name != kTimeVariableName;
      };
      const std::string_view text = st.Token(2);
      if (!HasQuotedText(line, kQuotedTextColumn) && notSystem(text))
        CheckName(index, text, reported);
      if (notSystem(st.Token(4))) CheckName(index, st.Token(4), reported);
    } else if (keyword == "goto") {
      if (FindLabelLine(slot_, index, st.Token(2)) == 0) {
        Add(index, "goto " + std::string(st.Token(2)) + ": no other line is exactly " +
                       Quoted(st.Token(2)) + ", so it writes \"LABEL NOT FOUND\" and goes on");
      }
    } else if (keyword == "if") {
      if (MatchingEndIf(slot_, index) == 0) {
        Add(index,
            "\"if\" without a matching \"end_if\": when the condition fails, the lines after it "
            "run anyway");
      }
    } else if (keyword == "newwin") {
      CheckNewwin(index, st);
    } else if (keyword == "play") {
      CheckMusic(index, "play", PlayMusicText(line));
    } else if (keyword == "play.nokia") {
      CheckRingtone(index, RingtoneText(line));
    } else if (keyword == "sound") {
      CheckSound(index, st);
    }
  }

  void CheckUnknown(int index, std::string_view keyword) {
    // A line of blanks, the marker line, a label and the words of an "if" block run as
    // statements without effect on purpose.
    if (keyword.empty() || index == 0 || keyword == "then" || keyword == "end_if") return;
    if (labels_.count(Line(index)) != 0) return;
    Add(index, "unknown keyword " + Quoted(keyword) + ": the line is ignored at run time");
  }

  void CheckLet(int index, const Statement& st, std::set<std::string>& reported) {
    const std::string_view target = st.Token(2);
    const VariableKind kind = KindOfName(target);
    if (kind == VariableKind::Integer && !Declared(target)) {
      reported.insert(std::string(target));
      Add(index, std::string(target) +
                     " is never declared with \"dim\": this \"let\" writes \"variable not "
                     "dimmed\" on every pass and the script never gets past it");
    }
    CheckName(index, target, reported);
    if (st.Token(3) != "=") return;
    const std::string_view source = st.Token(4);
    if (kind == VariableKind::Integer) {
      if (source == "len") {
        CheckName(index, st.Token(5), reported);
      } else if (source != "rnd") {
        CheckName(index, source, reported);
        if (st.Token(5) == "+" || st.Token(5) == "-") CheckName(index, st.Token(6), reported);
      }
    } else if (kind == VariableKind::String && source != "chr$") {
      CheckName(index, source, reported);
    }
  }

  void CheckNewwin(int index, const Statement& st) {
    // "newwin" reads its numbers from the tokens alone, never from variables.
    const int16_t kind = RoundedNumber(TokenNumber(st, 2));
    const int16_t x = RoundedNumber(TokenNumber(st, 3));
    const int16_t y = RoundedNumber(TokenNumber(st, 4));
    if (kind < 0 || kind > 2) {
      Add(index, "newwin kind " + std::to_string(kind) +
                     " is none of 0 (text), 1 (grey) and 2 (graphics): the window has a grey "
                     "face, but \"cls\", \"pset\" and \"point\" draw nothing in it");
    }
    const WindowPlace place = PlacedWindow(x, y, kNewWindowWidth, kNewWindowHeight);
    if (place.x != x || place.y != y) {
      Add(index, "newwin at (" + std::to_string(x) + "," + std::to_string(y) + ") stands at (" +
                     std::to_string(place.x) + "," + std::to_string(place.y) +
                     "): a window of 320 by 200 is moved to lie on the screen");
    }
  }

  void CheckMusic(int index, std::string_view keyword, std::string_view music) {
    const auto column = static_cast<size_t>(music.data() - Line(index).data()) + 1;
    for (const MusicSkip& skip : SkippedMusic(music)) {
      Add(index, std::string(keyword) + ": the player skips " +
                     Quoted(TrimmedRight(music.substr(skip.position, skip.length))) + " (column " +
                     std::to_string(column + skip.position) + ")");
    }
  }

  void CheckRingtone(int index, std::string_view text) {
    // The converter works note by note, so each note is converted and checked alone.
    size_t start = 0;
    while (start <= text.size()) {
      const size_t end = std::min(text.find(' ', start), text.size());
      const std::string_view note = text.substr(start, end - start);
      start = end + 1;
      if (note.empty()) continue;
      const std::string music = ConvertRingtone(kRingtoneTempo, note);
      const std::string_view played = TrimmedRight(std::string_view(music).substr(
          std::min(music.find(' ') + 1, music.size())));  // without the leading tempo
      for (const MusicSkip& skip : SkippedMusic(music)) {
        Add(index, "play.nokia: the note " + Quoted(note) + " plays as " + Quoted(played) +
                       ", and the player skips " +
                       Quoted(TrimmedRight(music.substr(skip.position, skip.length))));
      }
    }
  }

  void CheckSound(int index, const Statement& st) {
    // A token that names an integer variable has a value only at run time.
    const auto literal = [&](int k) { return IntegerVariableReference(st, k) == 0; };
    const int16_t frequency = IntegerArgument(st, 2);
    const int16_t ticks = IntegerArgument(st, 3);
    if (literal(3) && !Speaker::TakesTicks(ticks)) {
      Add(index, "sound: the length " + std::to_string(ticks) +
                     " is outside 0 to 65535 ticks, so nothing sounds");
    }
    const bool stops = literal(3) && ticks == 0;  // a length of 0 only stops the sound
    if (literal(2) && !stops && !Speaker::TakesFrequency(frequency)) {
      Add(index, "sound: the frequency " + std::to_string(frequency) +
                     " is outside 37 to 32767 Hz, so nothing sounds");
    }
  }

  void CheckEmptyLines() {
    int lastText = -1;
    for (int i = 0; i < stored_; ++i) {
      if (!Line(i).empty()) lastText = i;
    }
    for (int i = 0; i < lastText; ++i) {
      if (Line(i).empty()) {
        Add(i, "an empty line halts the script here: the lines below it run only through a goto");
      }
    }
  }

  Pc pc_;
  Shell shell_;
  ScriptSlot& slot_;
  std::array<int, kScriptLines> fileLine_{};
  std::set<std::string> labels_;
  int stored_ = 0;
  int readLines_ = 0;
  std::vector<CheckFinding> findings_;
};

}  // namespace

std::vector<CheckFinding> CheckScriptLines(const std::vector<std::string>& lines) {
  return ScriptChecker(lines).Run();
}

CheckResult CheckScriptFile(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  CheckResult result;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || !std::ifstream(file, std::ios::binary)) {
    result.readable = false;
    result.error = "cannot read " + file.string();
    return result;
  }
  // The file is read through the emulated DOS, as the launcher reads it: its own folder is C:.
  Dos dos;
  const fs::path absolute = fs::absolute(file, ec);
  dos.MapDrive('C', absolute.parent_path());
  std::string dosPath;
  for (const DosEntry& entry : dos.List("C:\\", "*.*")) {
    if (fs::equivalent(entry.host, absolute, ec)) dosPath = "C:\\" + entry.name;
  }
  std::vector<std::string> lines;
  try {
    if (dosPath.empty()) throw DosError("File not found");
    dos.OpenInput(kFile, dosPath);
    while (!dos.Eof(kFile)) lines.push_back(dos.LineInput(kFile));
    dos.Close(kFile);
  } catch (const DosError& error) {
    result.readable = false;
    result.error = "cannot read " + file.string() + ": " + error.what();
    return result;
  }
  result.findings = CheckScriptLines(lines);
  if (!IsScriptPath(dosPath)) {
    result.findings.insert(result.findings.begin(),
                           {1, "the DOS name " + dosPath.substr(3) +
                                   " does not end in BAS: the launcher does not load it as a "
                                   "script"});
  }
  return result;
}

std::string FormatFinding(std::string_view file, const CheckFinding& finding) {
  return std::string(file) + ":" + std::to_string(finding.line) + ": " + finding.message;
}

}  // namespace velm
