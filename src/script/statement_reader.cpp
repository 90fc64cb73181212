#include "script/statement_reader.h"

#include "script/tokens.h"

namespace velm {

std::string NthToken(std::string_view text, int n) {
  return std::string(TokenView(text, n));
}

void StepScript(Shell& shell) {
  RunStatement(shell);
}

}  // namespace velm
