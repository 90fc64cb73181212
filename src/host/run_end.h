#pragma once
// Ends of a run that come from outside the program: the window closed, a signal (SIGTERM,
// SIGINT, SIGHUP), the display lost. Each ends the run as velm's own shutdown does: "\tmp\"
// emptied, and the exception that ends the run also ends any program the command interpreter
// waits for.

#include <string>

namespace velm {

struct Pc;

// Empties "\tmp\" of the current directory, then throws ProgramEnd{status, report}.
[[noreturn]] void EndRunAsShutdownDoes(Pc& pc, int status, const std::string& report = "");

// From now on SIGTERM, SIGINT and SIGHUP only note that they came; the front end's polls call
// EndOnSignal, which ends the run.
void WatchEndSignals();
// The first of those signals that came since WatchEndSignals, 0 when none.
int PendingEndSignal();
// When one came: the end with exit status 128 + the signal and the report "velm: ended by
// SIGTERM" (for the terminal).
void EndOnSignal(Pc& pc);
// That exit status and report of `signal`, for a front end that sees it after the run (while it
// holds an error report on the screen).
int SignalEndStatus(int signal);
std::string SignalEndReport(int signal);

// Exit status of a run whose display went away.
inline constexpr int kDisplayLostStatus = 1;

}  // namespace velm
