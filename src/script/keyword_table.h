#pragma once
// The statement table: every keyword of the script language and the handler that runs it.

#include <span>
#include <string_view>

#include "script/statement.h"

namespace velm {

struct KeywordEntry {
  std::string_view keyword;
  StatementHandler handler;
  // Never for handlers that only compute: they reach none of the PC's waits, so the browser
  // build calls them on a path that need not be able to give the page a turn.
  Polls polls = Polls::Maybe;
};

// Every keyword, in the order the language lists them.
std::span<const KeywordEntry> KeywordTable();
// The row of a keyword (exact, case-sensitive match); nullptr for a word that is none.
const KeywordEntry* FindKeyword(std::string_view keyword);
// The handler of a keyword; nullptr for a word that is none.
StatementHandler FindStatementHandler(std::string_view keyword);

// Keywords that are accepted and only move on to the next line.
void NoEffectStatement(Statement& statement);

}  // namespace velm
