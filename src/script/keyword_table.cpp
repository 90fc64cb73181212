/*
 * Maps script keywords to their handlers through a table built at compile time. The rows are
 * written once, in listing order, which KeywordTable hands out; lookups search a sorted copy
 * derived from them, so a new keyword needs a row in the first table only. A row without a Polls
 * value counts as Maybe. Never is for handlers that cannot reach a polling call: "end" looks like
 * plain control flow but reads the timer, which polls, so it keeps the default.
 */
#include "script/keyword_table.h"

#include <algorithm>
#include <array>

#include "script/control_flow.h"
#include "script/drawing_commands.h"
#include "script/sound_commands.h"
#include "script/system_commands.h"
#include "script/text_commands.h"
#include "script/variables.h"

namespace velm {

namespace {

// Keywords that are only accepted point at NoEffectStatement.
constexpr std::array kKeywords{
    // Comments.
    KeywordEntry{"'", NoEffectStatement, Polls::Never},
    KeywordEntry{"rem", NoEffectStatement, Polls::Never},
    // Variables.
    KeywordEntry{"dim", DimStatement, Polls::Never},
    KeywordEntry{"let", LetStatement, Polls::Never},
    // Control flow.
    KeywordEntry{"if", IfStatement, Polls::Never},
    KeywordEntry{"goto", GotoStatement, Polls::Never},
    KeywordEntry{"end", EndStatement},
    KeywordEntry{"do", NoEffectStatement, Polls::Never},
    KeywordEntry{"loop", NoEffectStatement, Polls::Never},
    KeywordEntry{"gosub", NoEffectStatement, Polls::Never},
    KeywordEntry{"return", NoEffectStatement, Polls::Never},
    KeywordEntry{"for", NoEffectStatement, Polls::Never},
    KeywordEntry{"next", NoEffectStatement, Polls::Never},
    // Drawing.
    KeywordEntry{"circle", CircleStatement},
    KeywordEntry{"point", PointStatement},
    KeywordEntry{"pset", PsetStatement},
    KeywordEntry{"line", LineStatement},
    KeywordEntry{"wait", WaitStatement},
    KeywordEntry{"cls", ClsStatement},
    // Text and keys.
    KeywordEntry{"print", PrintStatement},
    KeywordEntry{"inkey$", InkeyStatement},
    KeywordEntry{"input", InputStatement},
    // Sound.
    KeywordEntry{"beep", BeepStatement},
    KeywordEntry{"play", PlayStatement},
    KeywordEntry{"play.nokia", PlayNokiaStatement},
    KeywordEntry{"sound", SoundStatement},
    // System and windows.
    KeywordEntry{"shell", ShellStatement},
    KeywordEntry{"sleep", SleepStatement},
    KeywordEntry{"newwin", NewwinStatement},
    KeywordEntry{"screen", ScreenStatement},
    KeywordEntry{"system", SystemStatement},
    // Accepted without effect.
    KeywordEntry{"paint", NoEffectStatement, Polls::Never},
    KeywordEntry{"locate", NoEffectStatement, Polls::Never},
    KeywordEntry{"playwav", NoEffectStatement, Polls::Never},
    KeywordEntry{"currdrive", NoEffectStatement, Polls::Never},
    KeywordEntry{"currpath", NoEffectStatement, Polls::Never},
    KeywordEntry{"copyfile", NoEffectStatement, Polls::Never},
    KeywordEntry{"driveready", NoEffectStatement, Polls::Never},
    KeywordEntry{"numdrives", NoEffectStatement, Polls::Never},
    KeywordEntry{"dir", NoEffectStatement, Polls::Never},
};

// Sorting and searching must share this order, or the binary search would miss rows. A prefix
// comes first, so "play" precedes "play.nokia".
constexpr bool ByKeyword(const KeywordEntry& a, const KeywordEntry& b) {
  return a.keyword < b.keyword;
}

// The same rows sorted, for a binary search on every statement.
constexpr auto kSorted = [] {
  // Sorts a copy, leaving the listing order of kKeywords intact.
  auto table = kKeywords;
  std::sort(table.begin(), table.end(), ByKeyword);
  return table;
}();

// Sorting puts equal keywords side by side, so comparing neighbours is enough. With a duplicate,
// the search would stop at one row and the other handler would never run.
static_assert(std::adjacent_find(kSorted.begin(), kSorted.end(),
                                 [](const KeywordEntry& a, const KeywordEntry& b) {
                                   return a.keyword == b.keyword;
                                 }) == kSorted.end(),
              "a keyword appears twice");

}  // namespace

// The view stays valid for the whole run, as the table has static storage.
std::span<const KeywordEntry> KeywordTable() {
  return kKeywords;
}

const KeywordEntry* FindKeyword(std::string_view keyword) {
  // The probe's handler can be null because ByKeyword compares keywords alone.
  const auto* found =
      std::lower_bound(kSorted.begin(), kSorted.end(), KeywordEntry{keyword, nullptr}, ByKeyword);
  // lower_bound gives the first row not less than the word, which need not be a match: "prin"
  // lands on "print" and is turned down here. The end test must come first, since the end has no
  // row to read.
  if (found == kSorted.end() || found->keyword != keyword) return nullptr;
  return found;
}

StatementHandler FindStatementHandler(std::string_view keyword) {
  const KeywordEntry* found = FindKeyword(keyword);
  // Null means an unknown word; keywords accepted without effect give a real handler, so a caller
  // can tell the two apart.
  return found != nullptr ? found->handler : nullptr;
}

// Leaves the statement untouched, its advance flag included, whereas "goto" and "end" clear that
// flag.
void NoEffectStatement(Statement& statement) {
  (void)statement;
}

}  // namespace velm
