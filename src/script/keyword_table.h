#pragma once
// The statement table: every keyword of the script language and the handler that runs it.

#include <span>
#include <string_view>

#include "script/statement.h"

namespace velm {

struct KeywordEntry {
  std::string_view keyword;
  StatementHandler handler;
};

// Every keyword, in the order the language lists them.
std::span<const KeywordEntry> KeywordTable();
// The handler of a keyword (exact, case-sensitive match); nullptr for a word that is none.
StatementHandler FindStatementHandler(std::string_view keyword);

// Keywords that are accepted and only move on to the next line.
void NoEffectStatement(Statement& statement);

}  // namespace velm
