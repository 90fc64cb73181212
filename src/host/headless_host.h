#pragma once
// The headless front end: no window, no sound device, a virtual clock. Replay events are
// delivered when the clock reaches them; waits jump the clock to the next thing that can happen.
// Typing ("key", "text") waits while the keyboard buffer is full, and the events after it wait
// too, so a replay loses no key; only a press or release behind it, which a program waiting for
// the button would never see, has the keys that do not fit dropped.

#include <cmath>
#include <string>
#include <vector>

#include "host/replay.h"
#include "platform/host.h"

namespace velm {

struct Shell;

class HeadlessHost : public Host {
 public:
  // Status of a run stopped by its time limit.
  static constexpr int kTimeoutStatus = 124;

  // Whether the PC passes on every poll, or only those when an event, the speaker's next step
  // or the time limit is due (a front end that watches every poll, such as a test's, takes
  // every one).
  enum class Polls { Every, WhenDue };

  HeadlessHost(const std::vector<ReplayEvent>& events, double timeout, Polls polls = Polls::Every);
  // The shell whose tables "state" dumps.
  void SetShell(Shell* shell) { shell_ = shell; }

  // At most `passesPerSecond` main-loop passes a virtual second (0: as many as the polls make).
  void SetPassRate(int passesPerSecond);

  void Poll(Pc& pc) override;
  void Wait(Pc& pc, double deadline, bool breakOnKey) override;
  // With a pass rate: the virtual clock waits out the rest of the pass's time.
  void EndOfPass(Pc& pc) override;
  // The time limit also bounds the waits for programs: their real seconds count too.
  void ProgramRuns(Pc& pc, std::string_view program, double seconds) override;
  // Virtual seconds between two looks for a signal that ends the run, at the most.
  static constexpr double kSignalCheckSeconds = 0.05;

  // Files the snapshot commands could not write.
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  void Deliver(Pc& pc);
  void ReleaseEarlierClicks(Pc& pc, double now);
  void Apply(Pc& pc, const ReplayEvent& event);
  // Types what fits into the keyboard buffer; false while some of the event's keys wait.
  bool Type(Pc& pc, const ReplayEvent& event);
  // Whether the next event is typing held back by a full buffer.
  bool TypingHeld(const Pc& pc) const;
  // When the first press or release after the next event stops waiting behind it (typing held
  // back): kClickSeconds after its time; HUGE_VAL when there is none.
  double ButtonGivesUpWaiting() const;
  // The keys of a typing event not typed yet, each dropped with a beep by the full buffer.
  void DropUntyped(Pc& pc, const ReplayEvent& event);
  // The limit ends the run as the shutdown does ("\tmp" emptied), with its own report.
  void CheckTimeout(Pc& pc, bool waitingForKey) const;
  // The part of Poll that runs once something is due; out of line, so that the usual poll only
  // compares.
  [[gnu::noinline]] void CatchUp(Pc& pc);
  // Keeps when the next event, the speaker's next step or the time limit is due.
  void NoteDue(const Pc& pc);
  std::vector<ReplayEvent> events_;  // clicks split into down and up, in time order
  size_t next_ = 0;
  size_t typed_ = 0;  // characters of the next "text" event already typed
  double timeout_;
  Polls polls_;
  double due_;  // as NoteDue left it: a poll before it has nothing to do
  int buttons_ = 0;
  Shell* shell_ = nullptr;
  std::vector<std::string> problems_;
  double programSeconds_ = 0.0;        // real seconds the latest program has run
  double programSecondsBefore_ = 0.0;  // those of the programs before it
  double passSeconds_ = 0.0;           // the shortest pass with a pass rate, else 0
  double nextPass_ = -HUGE_VAL;        // when the next pass may start
};

// Writes the snapshot a replay command asks for; false and `error` when it cannot.
bool WriteSnapshot(const ReplayEvent& event, Pc& pc, const Shell* shell, std::string& error);

}  // namespace velm
