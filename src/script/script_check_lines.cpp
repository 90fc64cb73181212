// The rules of velm --check: each looks at one statement as the statement reader will run it and
// says what velm does with it where that is not what the line seems to ask for.
#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>

#include "platform/devices/speaker.h"
#include "platform/pc.h"
#include "script/arguments.h"
#include "script/control_flow.h"
#include "script/keyword_table.h"
#include "script/launcher.h"
#include "script/ringtone.h"
#include "script/script_check.h"
#include "script/sound_commands.h"
#include "script/system_commands.h"
#include "script/tokens.h"
#include "script/variables.h"
#include "shell/shell.h"
#include "windows/window_table.h"

namespace velm {

namespace {

// Slot of the scratch shell that holds the script being checked. slot() and the statements built
// in Declare and CheckLine must name the same slot, or declarations and lookups would part ways.
constexpr int kCheckedSlot = 1;
// Index that the file's last line gets once the script is too long to be kept whole. The message
// about dropped lines in Run spells out 60 and 61st, so it has to change together with
// kScriptLines.
constexpr int kLastIndex = kScriptLines - 1;
constexpr int kCascadeStep = 50;

// Copies the text into a new string, so callers may pass a view of a temporary that ends with the
// same expression.
std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Returns a shorter view of the same characters, so the result lives no longer than the text
// passed in. A text of blanks alone gives an empty view.
std::string_view TrimmedRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string_view Trimmed(std::string_view text) {
  text = TrimmedRight(text);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// Whether a token begins with a number (else it reads as 0).
bool IsNumberText(std::string_view token) {
  // Steps over at most one sign and one point, then wants a digit: "-.5" and "12abc" pass, while
  // "-", "." and "" do not. An "&" after the optional sign is enough by itself, so "&h3da" passes
  // whatever follows it.
  size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  if (i < token.size() && token[i] == '&') return true;
  if (i < token.size() && token[i] == '.') ++i;
  // The cast matters: std::isdigit is undefined for a negative char, which bytes above 127 can be.
  return i < token.size() && std::isdigit(static_cast<unsigned char>(token[i])) != 0;
}

bool IsVariableName(std::string_view name) {
  return KindOfName(name) != VariableKind::Neither;
}

bool IsSystemVariable(std::string_view name) {
  return name == kDateVariableName || name == kTimeVariableName;
}

// "a, b and c".
std::string Listed(const std::vector<std::string_view>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // The conditional is evaluated before the +=, so three names give "x, y and colour", two give
    // "x and y", and one stands alone without a separator.
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

// The tokens of each statement that are read as variable names; a name ending in "%" is looked
// up among the integer variables, one ending in "$" among the string variables. "let" and
// "print" have forms of their own (below).
struct VariableTokens {
  std::string_view keyword;
  // Positions count from 1 with the keyword as token 1. An entry may list fewer than six, because
  // the rest of the array is filled with zeros, which CheckLine skips.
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

// The words a statement reads from tokens 2 on. A line with fewer gets its last word again for
// each missing one; `numeric` of them take a number or an integer variable.
struct ArgumentWords {
  std::string_view keyword;
  std::array<std::string_view, 5> names;
  // Number of words the full form has, without the keyword. The names array is padded with empty
  // views, so loops must stop at this count and not at the array's size.
  int count;
  int numeric;
};
// For "point" the third word is a variable and no number, hence 2 numeric words of 3. "newwin" has
// 0 because CheckNewwin tests its numbers itself, with the stricter rule that variables do not
// count there.
constexpr std::array kArgumentWords{
    ArgumentWords{"circle", {"x", "y", "radius", "colour", "fill"}, 5, 5},
    ArgumentWords{"pset", {"x", "y", "colour"}, 3, 3},
    ArgumentWords{"point", {"x", "y", "variable"}, 3, 2},
    ArgumentWords{"line", {"x1", "y1", "x2", "y2", "colour"}, 5, 5},
    ArgumentWords{"sound", {"frequency", "length"}, 2, 2},
    ArgumentWords{"newwin", {"kind", "x", "y", "title"}, 4, 0},
};

// Statements that are accepted and do nothing, with what to use instead.
struct NoEffectWord {
  std::string_view keyword;
  std::string_view instead;
};
// CheckLine looks here after it has found a statement handler for the keyword. A word without a
// handler would be reported as unknown first, and its entry here would have no effect.
constexpr std::array kNoEffectWords{
    NoEffectWord{"do", "loops are a label line and \"goto\""},
    NoEffectWord{"loop", "loops are a label line and \"goto\""},
    NoEffectWord{"for", "loops are a label line and \"goto\""},
    NoEffectWord{"next", "loops are a label line and \"goto\""},
    NoEffectWord{"gosub", "there are no subroutines: use \"goto\""},
    NoEffectWord{"return", "there are no subroutines: use \"goto\""},
    NoEffectWord{"locate",
                 "text goes to the cursor, or to a position in a grey or graphics window"},
    NoEffectWord{"paint", "\"circle\" with a fill other than 0, or \"line\" with bf, fill"},
    NoEffectWord{"playwav", "\"play\" and \"sound\" make the sounds"},
    NoEffectWord{"currdrive", "\"shell\" reaches the drives"},
    NoEffectWord{"currpath", "\"shell\" reaches the folders"},
    NoEffectWord{"copyfile", "\"shell\" with a command copies files"},
    NoEffectWord{"driveready", "\"shell\" reaches the drives"},
    NoEffectWord{"numdrives", "\"shell\" reaches the drives"},
    NoEffectWord{"dir", "\"shell \"dir\"\" lists a folder"},
};

}  // namespace

// A script as the launcher stores it, with the file line of every stored index, and the
// variables its "dim" lines declare, run through the real statement on a scratch shell.
struct ScriptLineCheck::State {
  // The shell is built on the Pc, so `pc` has to stay declared before `shell`: members are
  // constructed in the order of declaration, not in the order of this list.
  State() : pc(PcOptions{}), shell(pc) {}

  // Takes the file's next line. Once the index has reached kLastIndex, each further line replaces
  // `last` and the file line and cut flag kept at that index, so all three describe the latest
  // line read.
  void Add(std::string line, bool longer) {
    const int index = StoredLineIndex(read);
    ++read;
    // `read` has already been raised, so this is the file's line number from 1, while the index
    // counts from 0.
    fileLine[static_cast<size_t>(index)] = read;
    cut[static_cast<size_t>(index)] = longer;
    if (index < kLastIndex) {
      slot().lines.Set(static_cast<size_t>(index), line);
    } else {
      last = std::move(line);  // only the file's last line stays at the last index
    }
  }

  // Completes the slot, runs the checks and hands over the findings, then clears everything so
  // that the next file starts with no lines, labels or variables of this one.
  std::vector<CheckFinding> Finish() {
    // Lines that fell on the last index were held back by Add, and one of them enters the slot
    // now. Without this step the checks would see an empty last line.
    if (read > kLastIndex) slot().lines.Set(kLastIndex, last);
    slot().lineCount = static_cast<int16_t>(StoredLineIndex(read));
    // The number of indexes in use: a file of 3 lines gives 3, and one of 200 lines gives
    // kScriptLines.
    stored = std::min(read, kScriptLines);
    Run();
    // The checks append in their own order: declarations first, then line by line, then empty
    // lines and the end. The sort must be stable so that several findings on one line keep the
    // order in which they were made.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const CheckFinding& a, const CheckFinding& b) { return a.line < b.line; });
    std::vector<CheckFinding> out = std::move(findings);
    Reset();
    return out;
  }

  // Clears the slot and the bookkeeping but keeps the Pc and the shell, which serve every script
  // given to this object. A new member that describes one script has to be cleared here too.
  void Reset() {
    slot() = ScriptSlot{};
    fileLine.fill(0);
    cut.fill(false);
    labels.clear();
    firstDim.clear();
    findings.clear();
    last.clear();
    read = 0;
    stored = 0;
    windows = 0;
    windowKind = -1;
  }

  ScriptSlot& slot() { return shell.scripts[kCheckedSlot]; }
  const ScriptSlot& slot() const { return shell.scripts[kCheckedSlot]; }
  // Gives a reference and not a copy. CheckMusic, CheckPrint and CheckStringLet subtract pointers
  // into this text to find columns, which works only within the same stored string.
  const std::string& Line(int index) const { return slot().lines[static_cast<size_t>(index)]; }

  // Takes a stored index and translates it to the file's line number. For a long file the last
  // index stands for the file's last line, so the two numbers can be far apart.
  void Report(int index, std::string message) {
    findings.push_back({fileLine[static_cast<size_t>(index)], std::move(message)});
  }

  // Order matters here. Declare must come before CheckLine, which looks up the declared variables,
  // the labels and the first "dim" of each name.
  void Run() {
    if (read == 0) {
      findings.push_back(
          {1, "the file has no line, so no \"Velm_file\" marker: the script will not load"});
      return;
    }
    if (!HasScriptMarker(Line(0))) {
      Report(0, "the first line has no \"Velm_file\" as its second word: the script will not load");
    }
    if (read > kScriptLines) {
      findings.push_back({kScriptLines, "lines " + std::to_string(kScriptLines) + " to " +
                                            std::to_string(read - 1) +
                                            " are dropped: a script keeps its first 60 lines and "
                                            "its last line (" +
                                            std::to_string(read) + "), which runs as the 61st"});
    }
    Declare();
    for (int i = 0; i < stored; ++i) {
      if (cut[static_cast<size_t>(i)]) {
        const std::string most = std::to_string(Dos::kMaxLineLength);
        Report(i, "the line holds more than " + most + " characters: velm keeps its first " + most +
                      " and drops the rest");
      }
      // Empty lines are left to CheckEmptyLines, which needs to know whether any text follows. The
      // line checks may therefore rely on a text of at least one character.
      if (!Line(i).empty()) CheckLine(i);
    }
    CheckEmptyLines();
    CheckRunsOffTheEnd();
  }

  // Every "dim" in line order through DimStatement; also collects the labels "goto" names.
  void Declare() {
    // Walks the whole script before any line is checked, so a "dim" below its first use still
    // counts as declared. CheckLet looks at the order separately, through firstDim.
    for (int i = 0; i < stored; ++i) {
      const std::string& line = Line(i);
      const std::string_view keyword = TokenView(line, 1);
      if (keyword == "goto") labels.insert(std::string(TokenView(line, 2)));
      if (keyword != "dim" || line.empty()) continue;
      // The kind comes from the line and not from the name, so "dim a% " with a blank at its end
      // declares nothing. back() needs a text, which the test above ensures.
      const char kind = line.back();
      const std::string_view name = TokenView(line, 2);
      if (kind != '%' && kind != '$') {
        Report(i, "\"dim " + std::string(name) +
                      "\" declares nothing: the kind is the line's last character, which must be "
                      "% or $");
        continue;
      }
      const bool integer = kind == '%';
      // A reference to the slot's own counter, so that after DimStatement it can be compared with
      // the copy in `before`.
      const int16_t& count = integer ? slot().intCount : slot().strCount;
      const int before = count;
      // Must be asked before the statement runs. Declaring a name a second time is no sign of a
      // full table, and `known` keeps it from being reported as one.
      const bool known =
          (integer ? IntegerVariableIndex(slot(), name) : StringVariableIndex(slot(), name)) != 0;
      const PreparedLine prepared(line);
      Statement statement(shell, slot(), kCheckedSlot, prepared);
      // Running the real statement fills the slot's variable tables, which the later lookups read.
      // No second set of declaration rules has to be kept in step with it.
      DimStatement(statement);
      if (!known && count == before) {
        Report(i, std::string("a 16th ") + (integer ? "integer" : "string") + " variable (" +
                      std::string(name) +
                      "): a script holds 15 of each kind, so it is not declared");
      } else {
        // emplace leaves an existing entry alone, so a repeated "dim" keeps the index of the first
        // one.
        firstDim.emplace(std::string(name), i);
      }
    }
  }

  bool Declared(std::string_view name) const {
    switch (KindOfName(name)) {
      case VariableKind::Integer:
        return IntegerVariableIndex(slot(), name) != 0;
      case VariableKind::String:
        return StringVariableIndex(slot(), name) != 0;
      case VariableKind::Neither:
        break;
    }
    // Numbers and plain words count as declared, so callers can pass any token to CheckName
    // without testing first whether it is a name.
    return true;  // no variable name at all
  }

  // A variable name that no "dim" declares, reported once per line.
  void CheckName(int index, std::string_view name, std::set<std::string>& reported) {
    // The name enters the set only when it is undeclared. A caller that has already given a more
    // exact message puts the name into the set itself, and this check then stays silent.
    if (Declared(name) || !reported.insert(std::string(name)).second) return;
    const bool integer = KindOfName(name) == VariableKind::Integer;
    Report(index, std::string(name) + " is used but never declared with \"dim\" (" +
                      (integer ? "it reads as 0 and keeps nothing)"
                               : "it stands for the script's one unnamed string)"));
  }

  // Checks one stored, non-empty line. The statement is built to read tokens and numbers the way a
  // run would, but it is not executed here. The unknown and no-effect cases return early, so the
  // argument checks do not add findings to them.
  void CheckLine(int index) {
    const std::string& line = Line(index);
    const PreparedLine prepared(line);
    const Statement st(shell, slot(), kCheckedSlot, prepared);
    const LineTokens tokens(line);
    const std::string_view keyword = st.Token(1);
    std::set<std::string> reported;
    if (FindStatementHandler(keyword) == nullptr) {
      CheckUnknown(index, keyword);
      return;
    }
    for (const NoEffectWord& word : kNoEffectWords) {
      if (word.keyword == keyword) {
        Report(index,
               Quoted(keyword) + " is accepted but does nothing: " + std::string(word.instead));
        return;
      }
    }
    for (const VariableTokens& entry : kVariableTokens) {
      if (entry.keyword != keyword) continue;
      for (const int k : entry.tokens) {
        // With `reported` shared across the line, "pset a% a% 3" names an undeclared a% once and
        // not twice.
        if (k != 0) CheckName(index, st.Token(k), reported);
      }
    }
    // Runs for each known keyword; one without an entry in kArgumentWords passes through without a
    // finding. The checks below add what the table cannot express.
    CheckArguments(index, st, tokens);
    if (keyword == "let") {
      CheckLet(index, st, tokens, reported);
    } else if (keyword == "print") {
      CheckPrint(index, st, tokens, reported);
    } else if (keyword == "goto") {
      CheckGoto(index, st.Token(2));
    } else if (keyword == "if") {
      CheckIf(index, st);
    } else if (keyword == "newwin") {
      CheckNewwin(index, st);
    } else if (keyword == "sleep") {
      NumberOnly(index, st, 2, "sleep", "so it does not wait at all");
    } else if (keyword == "play") {
      CheckMusic(index, "play", PlayMusicText(line));
    } else if (keyword == "play.nokia") {
      CheckRingtone(index, RingtoneText(line));
    } else if (keyword == "sound") {
      CheckSound(index, st, tokens);
    } else if (keyword == "shell") {
      CheckShell(index, st, tokens);
    } else if (keyword == "screen" && st.Token(2) != "13") {
      Report(index, "screen " + std::string(st.Token(2)) +
                        " does nothing: only \"screen 13\" switches the full-screen view");
    } else if (keyword == "wait" && (st.Token(2) != "&h3da" || st.Number(3) != 8.0)) {
      Report(index,
             "this wait does nothing: only \"wait &h3da,8\", in small letters, waits for "
             "the retrace");
    }
  }

  void CheckUnknown(int index, std::string_view keyword) {
    // A line of blanks, the marker line, a label and the words of an "if" block run as
    // statements without effect on purpose.
    if (keyword.empty() || index == 0 || keyword == "then" || keyword == "end_if") return;
    const std::string& line = Line(index);
    // The whole line is compared with the words that "goto" lines name. A label that no "goto"
    // names is therefore not recognised as one and falls through to the unknown keyword message.
    if (labels.count(line) != 0) return;
    const std::string trimmed(Trimmed(line));
    // Catches "again " or " again" when some line says "goto again". A line with blanks on both
    // sides is described by the one at its end.
    if (trimmed != line && labels.count(trimmed) != 0) {
      const bool after = line.back() == ' ' || line.back() == '\t';
      Report(index, "this line is meant as the label " + Quoted(trimmed) + ", but it " +
                        (after ? "ends in a blank" : "starts with a blank") +
                        ", which is part of a label line: \"goto " + trimmed +
                        "\" will not find it");
      return;
    }
    Report(index, "unknown keyword " + Quoted(keyword) + ": the line is ignored at run time");
  }

  // Missing words repeat the last one; a word that is no number counts as 0.
  void CheckArguments(int index, const Statement& st, const LineTokens& tokens) {
    const std::string_view keyword = st.Token(1);
    for (const ArgumentWords& form : kArgumentWords) {
      if (form.keyword != keyword) continue;
      // The keyword is token 1 and not an argument. For "circle 100 50" this gives 2 of 5, so
      // radius, colour and fill are named as repeating "50".
      const int have = tokens.Count() - 1;
      if (have < form.count) {
        std::vector<std::string_view> missing(form.names.begin() + std::max(have, 0),
                                              form.names.begin() + form.count);
        const std::string_view lastWord = st.Token(tokens.Count());
        std::string message = std::string(keyword) + " has " + std::to_string(have) + " of its " +
                              std::to_string(form.count) + " words (" +
                              Listed({form.names.begin(), form.names.begin() + form.count}) +
                              "): " + Listed(missing) +
                              (missing.size() == 1 ? " repeats" : " all repeat") +
                              " the last word, " + Quoted(lastWord);
        // In "sound 440" the missing length repeats the frequency, so the sound lasts 440 ticks.
        // Token 2 can be read for the length here because it is also the last word.
        if (keyword == "sound" && have == 1 && IsNumberText(lastWord)) {
          message += ", so it sounds for " + std::to_string(st.Rounded(2)) + " ticks (" +
                     Seconds(st.Rounded(2) / Speaker::kTicksPerSecond) + ")";
        }
        Report(index, message);
      }
      // Stops at the words really present. Going on to form.numeric would read the last word again
      // for each missing one and report the same bad word several times.
      for (int k = 2; k <= std::min(form.numeric + 1, tokens.Count()); ++k) {
        const std::string_view word = st.Token(k);
        if (IsNumberText(word) || KindOfName(word) == VariableKind::Integer) continue;
        Report(index, std::string(keyword) + ": the " +
                          std::string(form.names[static_cast<size_t>(k - 2)]) + " " + Quoted(word) +
                          " is no number and no integer variable, so it counts as 0");
      }
    }
  }

  // A token read as a number only, never as a variable.
  void NumberOnly(int index, const Statement& st, int k, std::string_view what,
                  std::string_view effect) {
    // Unlike CheckArguments, this reports a declared integer variable too, since the statement
    // would not look up its value. An empty `effect` leaves the message at "counts as 0".
    const std::string_view word = st.Token(k);
    if (IsNumberText(word)) return;
    Report(index, std::string(what) + " reads a number only, never a variable: " + Quoted(word) +
                      " counts as 0" + (effect.empty() ? "" : ", " + std::string(effect)));
  }

  void CheckLet(int index, const Statement& st, const LineTokens& tokens,
                std::set<std::string>& reported) {
    const std::string_view target = st.Token(2);
    // The kind of the target decides everything below: which operators are accepted, what an
    // undeclared name leads to, and which of the two functions reads the right-hand side.
    const VariableKind kind = KindOfName(target);
    const std::string name(target);
    if (kind == VariableKind::Neither) {
      Report(index, "let " + name +
                        ": a name that ends in neither % nor $ is no variable, so "
                        "nothing happens");
      return;
    }
    // Only integers get this message. An undeclared string has a milder outcome, which the
    // CheckName call below describes.
    if (kind == VariableKind::Integer && !Declared(target)) {
      reported.insert(name);
      Report(index, name +
                        " is never declared with \"dim\": this \"let\" writes \"variable not "
                        "dimmed\" on every pass and the script never gets past it");
    } else if (const auto dim = firstDim.find(name); dim != firstDim.end() && dim->second > index) {
      // Entering the name here keeps CheckName below from adding its general message for the same
      // name.
      reported.insert(name);
      Report(index,
             "this let comes before \"dim " + name + "\" (line " +
                 std::to_string(fileLine[static_cast<size_t>(dim->second)]) + "): run first, it " +
                 (kind == VariableKind::Integer
                      ? "writes \"variable not dimmed\" on every pass and the script never "
                        "gets past it"
                      : "puts the text into the script's one unnamed string, not into " + name));
    }
    CheckName(index, target, reported);
    const std::string_view op = st.Token(3);
    if (op != "=" && !(kind == VariableKind::Integer && (op == "inc" || op == "dec"))) {
      Report(index, "let " + name + " " + std::string(op) + ": the word after the name must be " +
                        (kind == VariableKind::Integer ? "=, inc or dec" : "=") +
                        ", so nothing happens");
      return;
    }
    if (kind == VariableKind::Integer) {
      CheckIntegerLet(index, st, tokens, reported);
    } else {
      CheckStringLet(index, st, tokens, reported);
    }
  }

  void CheckIntegerLet(int index, const Statement& st, const LineTokens& tokens,
                       std::set<std::string>& reported) {
    const std::string name(st.Token(2));
    const std::string_view op = st.Token(3);
    const std::string_view source = st.Token(4);
    if (op == "inc" || op == "dec") {
      NumberOnly(index, st, 4, std::string(op), op == "inc" ? "so it adds 0" : "so it subtracts 0");
      return;
    }
    if (source == "rnd") {
      // Needs a test of its own: a missing token repeats the last word, so token 5 would be "rnd"
      // and the message would complain about a word the author did not write there.
      if (tokens.Count() < 5) {
        Report(index, "rnd without a number: " + name +
                          " always gets 0; write \"rnd 10\" for 0 "
                          "to 10");
      } else {
        NumberOnly(index, st, 5, "rnd", "so " + name + " always gets 0");
      }
      return;
    }
    if (source == "len") {
      const std::string_view of = st.Token(5);
      if (KindOfName(of) != VariableKind::String) {
        Report(index, "len " + std::string(of) + ": len takes a string variable, so " + name +
                          " keeps its value");
      } else {
        CheckName(index, of, reported);
      }
      return;
    }
    // In "let a% = -b%" the source still ends in "%", so it passes for a variable name. Without
    // this case CheckName would report a variable "-b%" that was never declared; instead the line
    // is told to use "0 - b%".
    const bool signedName =
        !source.empty() && (source[0] == '-' || source[0] == '+') && IsVariableName(source);
    if (signedName) {
      Report(index, Quoted(source) +
                        " is no number and no integer variable (a sign cannot stand "
                        "before a name), so " +
                        name + " gets 0; write \"let " + name + " = 0 - " +
                        std::string(source.substr(1)) + "\"");
    } else {
      CheckName(index, source, reported);
      // A string variable lands here as well: it may be declared, but it gives an integer target
      // no number.
      if (!IsNumberText(source) && KindOfName(source) != VariableKind::Integer) {
        Report(index,
               Quoted(source) + " is no number and no integer variable, so " + name + " gets 0");
      }
    }
    const std::string_view next = st.Token(5);
    // The count has to be tested first, because token 5 repeats token 4 on a line of four words
    // and could look like an operator.
    const bool sum = tokens.Count() >= 5 && (next == "+" || next == "-");
    if (sum) CheckName(index, st.Token(6), reported);
    // "let a% = b% +" has 5 words and gets b% alone. "let a% = b% + 1 - 2" has 8, so everything
    // from the second sign on is ignored. "let a% = b% * 2" has no sum, and a% gets b%.
    if (tokens.Count() == 5 && sum) {
      Report(index, "nothing follows " + Quoted(next) + ": " + name + " gets " +
                        std::string(source) + " alone");
    } else if (tokens.Count() > 6 && sum) {
      Report(index, "one + or - is all a let reads: the rest of the line from " +
                        Quoted(st.Token(7)) + " on is ignored, and " + name + " gets " +
                        std::string(source) + " " + std::string(next) + " " +
                        std::string(st.Token(6)));
    } else if (tokens.Count() > 4 && !sum) {
      Report(index, "the language has no operator " + Quoted(next) +
                        " (a let adds or subtracts one value with + or -): the rest of the line "
                        "is ignored, and " +
                        name + " gets " + std::string(source));
    }
  }

  void CheckStringLet(int index, const Statement& st, const LineTokens& tokens,
                      std::set<std::string>& reported) {
    const std::string name(st.Token(2));
    const std::string_view source = st.Token(4);
    const std::string& line = Line(index);
    // Has to come before the test for a string variable: "chr$" ends in "$" and would otherwise be
    // looked up as an undeclared name.
    if (source == "chr$") {
      NumberOnly(index, st, 5, "chr$", "so " + name + " gets the character of code 0");
      return;
    }
    if (KindOfName(source) == VariableKind::String) {
      CheckName(index, source, reported);
      if (tokens.Count() > 4) {
        Report(index, "a let copies one string: the rest of the line from " + Quoted(st.Token(5)) +
                          " on is ignored, and " + name + " gets " + std::string(source) +
                          " alone");
      }
      return;
    }
    if (!HasQuotedText(line, 3)) {
      Report(index, name + " gets \"\": a text needs double quotes around it (" + Quoted(source) +
                        " has none)");
      return;
    }
    const std::string_view text = QuotedText(line, 3);
    // Offset just behind the closing quote. In `let a$ = "hi" you` the text starts at offset 10
    // and has 2 characters, so this is 13 and the rest is "you". It relies on QuotedText returning
    // a view into `line`.
    const size_t after = static_cast<size_t>(text.data() - line.data()) + text.size() + 1;
    const std::string_view rest = Trimmed(std::string_view(line).substr(after));
    if (!rest.empty()) {
      Report(index, "a let takes one text: " + name + " gets " + Quoted(text) + ", and " +
                        Quoted(rest) + " after it is ignored");
    }
  }

  void CheckPrint(int index, const Statement& st, const LineTokens& tokens,
                  std::set<std::string>& reported) {
    const std::string& line = Line(index);
    const bool quoted = HasQuotedText(line, kQuotedTextColumn);
    const std::string_view text = st.Token(2);
    // Covers both the desktop (-1) and a text window (0). The form is chosen by the latest
    // "newwin" above this line in the file; a script that jumps with "goto" may run in another
    // order.
    if (windowKind <= 0) {
      // Text at the cursor: token 2, or the quoted text.
      if (quoted) {
        const std::string_view inside = QuotedText(line, kQuotedTextColumn);
        const size_t after = static_cast<size_t>(inside.data() - line.data()) + inside.size() + 1;
        const std::string_view rest = Trimmed(std::string_view(line).substr(after));
        // A lone ";" after the text is accepted, as in the unquoted form below.
        if (!rest.empty() && rest != ";") {
          Report(index, "print writes one text: " + Quoted(inside) + " is written and " +
                            Quoted(rest) + " after it is ignored");
        }
        return;
      }
      // The date and time variables need no "dim", so they must not reach CheckName.
      if (!IsSystemVariable(text)) CheckName(index, text, reported);
      // "print a%;" makes the single word "a%;", which ends in neither % nor $ and so passes
      // CheckName unnoticed. This test explains it, and being first it also takes precedence over
      // the message about ignored words.
      if (text.size() > 1 && text.back() == ';' &&
          IsVariableName(text.substr(0, text.size() - 1))) {
        const std::string name(text.substr(0, text.size() - 1));
        Report(index, "print " + std::string(text) + " writes the text " + Quoted(text) +
                          ", not the value of " + name +
                          ": the ; is part of the word; write \"print " + name + " ;\"");
      } else if (tokens.Count() > 2 && !(tokens.Count() == 3 && st.Token(3) == ";")) {
        Report(index, "print writes one word or variable: " + Quoted(text) +
                          " is written and the rest of the line is ignored");
      }
      return;
    }
    // A grey or graphics window: x, y, what, and the colour last.
    const std::string_view what = st.Token(4);
    // Without quoted text, the second word can be what gets printed, so it is checked as a name
    // along with the fourth.
    if (!quoted && !IsSystemVariable(text)) CheckName(index, text, reported);
    if (!IsSystemVariable(what)) CheckName(index, what, reported);
    if (!quoted && !IsVariableName(what) && !IsSystemVariable(what)) {
      Report(index, Quoted(what) +
                        " names no variable and the line has no quoted text, so print "
                        "writes its second word, " +
                        Quoted(text) + ", instead");
    }
    const std::string_view colour = st.Token(tokens.Count());
    // A full line has at least five words: print, x, y, what and the colour. With fewer, the last
    // word is one of the others, so it does not count as a colour even if it is a number or an
    // integer variable.
    if (tokens.Count() < 5 ||
        (!IsNumberText(colour) && KindOfName(colour) != VariableKind::Integer)) {
      Report(index, "the colour is the line's last word, " + Quoted(colour) +
                        ", which is no number: the text is written in black (0); put a colour "
                        "after it");
    }
  }

  void CheckGoto(int index, std::string_view label) {
    // 0 stands for "not found", which is free for that use because index 0 is the marker line. The
    // search below starts at 1 for the same reason.
    if (FindLabelLine(slot(), index, label) != 0) return;
    std::string blank;
    for (int i = 1; i < stored; ++i) {
      // Looks for a line that would match but for blanks around it, and the first one found is
      // named as the likely cause.
      if (i != index && Line(i) != label && Trimmed(Line(i)) == label) {
        blank = " (line " + std::to_string(fileLine[static_cast<size_t>(i)]) +
                " has a blank next to the word)";
        break;
      }
    }
    Report(index, "goto " + std::string(label) + ": no other line is exactly " + Quoted(label) +
                      blank + ", so it writes \"LABEL NOT FOUND\" and goes on");
  }

  void CheckIf(int index, const Statement& st) {
    if (MatchingEndIf(slot(), index) == 0) {
      Report(index,
             "\"if\" without a matching \"end_if\": when the condition fails, the lines after it "
             "run anyway");
    }
    const std::string_view left = st.Token(2);
    const std::string_view op = st.Token(3);
    const std::string_view right = st.Token(4);
    // The left side fixes the kind of comparison. Undeclared names on either side have already
    // been reported by CheckLine through kVariableTokens.
    const VariableKind kind = KindOfName(left);
    const std::string noEffect = ": the statement has no effect, so the block always runs";
    if (kind == VariableKind::Neither) {
      Report(index, "if " + std::string(left) + ": the name ends in neither % nor $" + noEffect);
      return;
    }
    const bool integer = kind == VariableKind::Integer;
    if (op != "=" && !(integer && (op == ">" || op == "<"))) {
      Report(index, Quoted(op) + " is not one of " +
                        (integer ? "=, > and <"
                                 : "=, the only test of "
                                   "strings") +
                        noEffect);
      return;
    }
    // Two variables of one kind. With "=" the word "then" must be the fifth; when it is missing,
    // token 5 repeats the right-hand name, which fails the test as intended.
    if (KindOfName(right) == kind) {
      if (op == "=" && st.Token(5) != "then") {
        Report(index, "if " + std::string(left) + " = " + std::string(right) +
                          " needs \"then\" after it when it compares two variables" + noEffect);
      }
      return;
    }
    if (integer) {
      if (!IsNumberText(right)) {
        Report(index, Quoted(right) + " is no number and no integer variable, so " +
                          std::string(left) + " is compared with 0");
      }
      return;
    }
    // Drops the first and last character whatever they are, as the statement does: "yes" in quotes
    // gives yes, but a bare yes gives e. A text cut at a blank, such as "good without its closing
    // quote, gives goo. The size test keeps size() - 2 from wrapping around.
    const std::string literal =
        right.size() >= 2 ? std::string(right.substr(1, right.size() - 2)) : std::string();
    if (right.size() >= 2 && right.front() == '"' && right.back() == '"') return;
    if (!right.empty() && right.front() == '"') {
      Report(index, "a text in an if is one word, cut at the first blank or comma: " +
                        std::string(left) + " is compared with " + Quoted(literal) + " (the word " +
                        std::string(right) + " without its first and last character)");
    } else {
      Report(index, std::string(left) + " is compared with " + Quoted(literal) +
                        ": an if drops "
                        "the first and "
                        "last character "
                        "of the word, "
                        "so write the "
                        "text in double "
                        "quotes");
    }
  }

  void CheckNewwin(int index, const Statement& st) {
    // "newwin" reads its numbers from the tokens alone, never from variables.
    for (int k = 2; k <= 4; ++k) NumberOnly(index, st, k, "newwin", "");
    const int16_t kind = RoundedNumber(TokenNumber(st, 2));
    const int16_t x = RoundedNumber(TokenNumber(st, 3));
    const int16_t y = RoundedNumber(TokenNumber(st, 4));
    if (kind < 0 || kind > 2) {
      Report(index, "newwin kind " + std::to_string(kind) +
                        " is none of 0 (text), 1 (grey) and 2 (graphics): the window has a grey "
                        "face, but \"cls\", \"pset\" and \"point\" draw nothing in it");
    }
    // Assumes that the windows of all "newwin" lines above are still open, each counted once. If
    // nothing has to be moved back onto the screen, a second window asked for at (10,20) lands at
    // (60,70).
    const int shift = kCascadeStep * windows;
    const WindowPlace place = PlacedWindow(x + shift, y + shift, kNewWindowWidth, kNewWindowHeight);
    const std::string at = "(" + std::to_string(place.x) + "," + std::to_string(place.y) + ")";
    const std::string asked = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    if (windows > 0 && (place.x != x || place.y != y)) {
      Report(index, "this is window " + std::to_string(windows + 1) +
                        " of the script: each open window moves a new one 50 pixels right and "
                        "down, so with the script's own windows open it stands at " +
                        at + " instead of " + asked);
    } else if (place.x != x || place.y != y) {
      Report(index, "newwin at " + asked + " stands at " + at +
                        ": a window of 320 by 200 is moved to lie on the screen");
    }
    // Raised after the place is worked out, since a window is not shifted by itself.
    ++windows;
    // A negative kind is kept as 0, so that -1 goes on meaning that no window was opened yet. The
    // type is spelled out because an int16_t and an int would not deduce to one type.
    windowKind = std::max<int16_t>(kind, 0);
  }

  void CheckMusic(int index, std::string_view keyword, std::string_view music) {
    // `music` must be a view into the stored line, since the column comes from the distance
    // between the two pointers. Text that starts at offset 6 has column 7, and a skip at its
    // position 2 is then reported at column 9.
    const auto column = static_cast<size_t>(music.data() - Line(index).data()) + 1;
    for (const MusicSkip& skip : SkippedMusic(music)) {
      Report(index, std::string(keyword) + ": the player skips " +
                        Quoted(TrimmedRight(music.substr(skip.position, skip.length))) +
                        " (column " + std::to_string(column + skip.position) + ")");
    }
  }

  void CheckRingtone(int index, std::string_view text) {
    // The converter works note by note, so each note is converted and checked alone.
    size_t start = 0;
    // The <= lets the last note through: find gives npos there, min turns it into the text's size,
    // and start then moves past the end, which stops the loop. Doubled blanks give empty notes,
    // which are passed over.
    while (start <= text.size()) {
      const size_t end = std::min(text.find(' ', start), text.size());
      const std::string_view note = text.substr(start, end - start);
      start = end + 1;
      if (note.empty()) continue;
      const std::string music = ConvertRingtone(kRingtoneTempo, note);
      // Cuts off "T", the tempo and the blank, so "8#c2" is shown as ">L8c#<". The string is
      // viewed and not copied first, because `played` is used further down and must point into
      // `music`, which lives that long.
      const std::string_view played = TrimmedRight(std::string_view(music).substr(
          std::min(music.find(' ') + 1, music.size())));  // without the leading tempo
      // The converter takes one digit as the length and, without a sharp, the second character as
      // the note. "16c1" therefore becomes "L16", which holds no note letter, while "16#c2"
      // becomes ">L1c#<" and still sounds.
      if (note.size() >= 2 && std::isdigit(static_cast<unsigned char>(note[0])) != 0 &&
          std::isdigit(static_cast<unsigned char>(note[1])) != 0) {
        Report(index, "play.nokia: in " + Quoted(note) +
                          " only the first digit is the length, so it plays as " + Quoted(played) +
                          (SkippedMusic(music).empty() &&
                                   played.find_first_of("ABCDEFGabcdefg") == std::string_view::npos
                               ? ", which sets the default length and plays nothing"
                               : "") +
                          "; the lengths are 1, 2, 4 and 8");
        // The message above already shows how the note plays, so the skips of the same note are
        // not listed as well.
        continue;
      }
      for (const MusicSkip& skip : SkippedMusic(music)) {
        Report(index, "play.nokia: the note " + Quoted(note) + " plays as " + Quoted(played) +
                          ", and the player skips " +
                          Quoted(TrimmedRight(music.substr(skip.position, skip.length))));
      }
    }
  }

  void CheckSound(int index, const Statement& st, const LineTokens& tokens) {
    // A token that names an integer variable has a value only at run time.
    const auto literal = [&](int k) { return IntegerVariableReference(st, k) == 0; };
    const int16_t frequency = IntegerArgument(st, 2);
    const int16_t ticks = IntegerArgument(st, 3);
    // A missing length is left out here, because CheckArguments has reported that the frequency is
    // repeated in its place.
    if (literal(3) && tokens.Count() >= 3 && !Speaker::TakesTicks(ticks)) {
      Report(index, "sound: the length " + std::to_string(ticks) +
                        " is outside 0 to 65535 ticks, so nothing sounds");
    }
    // When the length is 0 the frequency plays no part, so "sound 0 0" is accepted as a way to
    // silence the speaker.
    const bool stops = literal(3) && ticks == 0;  // a length of 0 only stops the sound
    if (literal(2) && !stops && !Speaker::TakesFrequency(frequency)) {
      Report(index, "sound: the frequency " + std::to_string(frequency) +
                        " is outside 37 to 32767 Hz, so nothing sounds");
    }
  }

  void CheckShell(int index, const Statement& st, const LineTokens& tokens) {
    // A quoted command is taken whole, and "shell" without any word needs no check, so neither
    // gets a finding.
    if (HasQuotedText(Line(index), kQuotedTextColumn) || tokens.Count() < 2) return;
    const std::string_view command = st.Token(2);
    if (IsVariableName(command)) {
      Report(index, "shell takes no variable: the command is the text " + Quoted(command) +
                        "; write the command in double quotes");
    } else if (tokens.Count() > 2) {
      Report(index, "without double quotes the command is one word: " + Quoted(command) +
                        " runs and the rest of the line is ignored");
    }
  }

  void CheckEmptyLines() {
    // Finds the last line with text first, because empty lines after it are a deliberate stop and
    // not a gap. If every line is empty it stays -1 and nothing is reported.
    int lastText = -1;
    for (int i = 0; i < stored; ++i) {
      if (!Line(i).empty()) lastText = i;
    }
    for (int i = 0; i < lastText; ++i) {
      if (Line(i).empty()) {
        Report(i,
               "an empty line halts the script here: the lines below it run only through a goto");
      }
    }
  }

  // The last line runs and the script goes on to the line after it, which holds nothing: it
  // halts there. An empty line at the end says that this is meant.
  void CheckRunsOffTheEnd() {
    // A script of one line holds no more than the marker. For a long file, index stored - 1 is the
    // file's last line, which Finish has put there.
    if (stored <= 1 || Line(stored - 1).empty()) return;
    const std::string_view keyword = TokenView(Line(stored - 1), 1);
    // These three do not simply run on to the next line, so a script that ends with one of them
    // needs no warning.
    if (keyword == "end" || keyword == "goto" || keyword == "system") return;
    Report(stored - 1,
           windows > 0
               ? "the script runs past its last line and halts there with its window open (Escape "
                 "closes it): end it with \"end\", or loop with \"goto\""
               : "the script runs past its last line and halts there, still loaded: end it with "
                 "\"end\", or loop with \"goto\"");
  }

  // Has to stay above `shell`, which is built on it and is destroyed before it.
  Pc pc;
  Shell shell;
  // File line for each stored index, from 1; 0 marks an index that no line has reached.
  std::array<int, kScriptLines> fileLine{};
  std::array<bool, kScriptLines> cut{};  // the file's line was longer than a line read keeps
  // Words named by "goto" lines, whether or not such a line exists. CheckUnknown uses them to tell
  // a label from a misspelt keyword.
  std::set<std::string> labels;
  std::map<std::string, int> firstDim;  // name -> index of its first "dim"
  std::vector<CheckFinding> findings;
  std::string last;  // the latest line read past the 60th
  int read = 0;
  int stored = 0;
  int windows = 0;      // "newwin" lines so far, in file order
  int windowKind = -1;  // of the latest "newwin" so far; -1 = the desktop
};

// The constructor and the destructor are defined here because State is complete only in this file,
// and unique_ptr needs the complete type to delete it.
ScriptLineCheck::ScriptLineCheck() : state_(std::make_unique<State>()) {}
ScriptLineCheck::~ScriptLineCheck() = default;

void ScriptLineCheck::AddLine(std::string line, bool cut) {
  state_->Add(std::move(line), cut);
}

// Leaves the state empty, so one object can check many scripts in turn. It must also be called
// after a file that failed halfway, or its lines would count as part of the next script.
std::vector<CheckFinding> ScriptLineCheck::Finish() {
  return state_->Finish();
}

}  // namespace velm
