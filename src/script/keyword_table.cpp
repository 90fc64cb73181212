#include "script/keyword_table.h"

#include <algorithm>
#include <array>

#include "script/control_flow.h"
#include "script/variables.h"

namespace velm {

namespace {

// Each command family points at NoEffectStatement until its handlers exist; plug a family in
// by replacing the handler in its rows.
constexpr std::array kKeywords{
    // Comments.
    KeywordEntry{"'", NoEffectStatement},
    KeywordEntry{"rem", NoEffectStatement},
    // Variables.
    KeywordEntry{"dim", DimStatement},
    KeywordEntry{"let", LetStatement},
    // Control flow.
    KeywordEntry{"if", IfStatement},
    KeywordEntry{"goto", GotoStatement},
    KeywordEntry{"end", EndStatement},
    KeywordEntry{"do", NoEffectStatement},
    KeywordEntry{"loop", NoEffectStatement},
    KeywordEntry{"gosub", NoEffectStatement},
    KeywordEntry{"return", NoEffectStatement},
    KeywordEntry{"for", NoEffectStatement},
    KeywordEntry{"next", NoEffectStatement},
    // Drawing: handlers to come.
    KeywordEntry{"circle", NoEffectStatement},
    KeywordEntry{"point", NoEffectStatement},
    KeywordEntry{"pset", NoEffectStatement},
    KeywordEntry{"line", NoEffectStatement},
    KeywordEntry{"wait", NoEffectStatement},
    KeywordEntry{"cls", NoEffectStatement},
    // Text and keys: handlers to come.
    KeywordEntry{"print", NoEffectStatement},
    KeywordEntry{"inkey$", NoEffectStatement},
    KeywordEntry{"input", NoEffectStatement},
    // Sound: handlers to come.
    KeywordEntry{"beep", NoEffectStatement},
    KeywordEntry{"play", NoEffectStatement},
    KeywordEntry{"play.nokia", NoEffectStatement},
    KeywordEntry{"sound", NoEffectStatement},
    // System and windows: handlers to come.
    KeywordEntry{"shell", NoEffectStatement},
    KeywordEntry{"sleep", NoEffectStatement},
    KeywordEntry{"newwin", NoEffectStatement},
    KeywordEntry{"screen", NoEffectStatement},
    KeywordEntry{"system", NoEffectStatement},
    // Accepted without effect.
    KeywordEntry{"paint", NoEffectStatement},
    KeywordEntry{"locate", NoEffectStatement},
    KeywordEntry{"playwav", NoEffectStatement},
    KeywordEntry{"currdrive", NoEffectStatement},
    KeywordEntry{"currpath", NoEffectStatement},
    KeywordEntry{"copyfile", NoEffectStatement},
    KeywordEntry{"driveready", NoEffectStatement},
    KeywordEntry{"numdrives", NoEffectStatement},
    KeywordEntry{"dir", NoEffectStatement},
};

constexpr bool ByKeyword(const KeywordEntry& a, const KeywordEntry& b) {
  return a.keyword < b.keyword;
}

// The same rows sorted, for a binary search on every statement.
constexpr auto kSorted = [] {
  auto table = kKeywords;
  std::sort(table.begin(), table.end(), ByKeyword);
  return table;
}();

static_assert(std::adjacent_find(kSorted.begin(), kSorted.end(),
                                 [](const KeywordEntry& a, const KeywordEntry& b) {
                                   return a.keyword == b.keyword;
                                 }) == kSorted.end(),
              "a keyword appears twice");

}  // namespace

std::span<const KeywordEntry> KeywordTable() {
  return kKeywords;
}

StatementHandler FindStatementHandler(std::string_view keyword) {
  const auto* found =
      std::lower_bound(kSorted.begin(), kSorted.end(), KeywordEntry{keyword, nullptr}, ByKeyword);
  if (found == kSorted.end() || found->keyword != keyword) return nullptr;
  return found->handler;
}

void NoEffectStatement(Statement& statement) {
  (void)statement;
}

}  // namespace velm
