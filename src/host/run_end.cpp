#include "host/run_end.h"

#include <signal.h>

#include <csignal>
#include <string>

#include "host/velm_run.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace velm {

namespace {

// The one piece of state a signal handler may touch: a handler runs between any two
// instructions of the program, so it can reach no object of the run safely. It notes the
// signal; the polls, which run on the program's own thread, do the rest.
volatile std::sig_atomic_t pendingSignal = 0;

void NoteSignal(int signal) {
  if (pendingSignal == 0) pendingSignal = signal;
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace

void EndRunAsShutdownDoes(Pc& pc, int status, const std::string& report) {
  EmptyTempFolder(pc);
  throw ProgramEnd{status, report};
}

void WatchEndSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted calls go on; the polls see the note within a millisecond or so.
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int PendingEndSignal() {
  return pendingSignal;
}

void EndOnSignal(Pc& pc) {
  const int signal = pendingSignal;
  if (signal == 0) return;
  EndRunAsShutdownDoes(pc, SignalEndStatus(signal), SignalEndReport(signal));
}

int SignalEndStatus(int signal) {
  return 128 + signal;
}

std::string SignalEndReport(int signal) {
  return std::string("velm: ended by ") + SignalName(signal);
}

}  // namespace velm
