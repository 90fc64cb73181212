#include "script/statement_reader.h"

#include "script/tokens.h"

namespace velm {

std::string NthToken(std::string_view text, int n) {
  return std::string(TokenView(text, n));
}

// Kept and exported as it is: the browser build's optimizer would otherwise fold it into its one
// caller, which has to save its stack, and the statements would pay for that again.
[[gnu::noinline, gnu::used]] bool RunNeverPollingStatement(Shell& shell) {
  return statement_detail::RunStatementOf<true>(shell);
}

void RunAnyStatement(Shell& shell) {
  statement_detail::RunStatementOf<false>(shell);
}

void StepScript(Shell& shell) {
  RunStatement(shell);
}

}  // namespace velm
