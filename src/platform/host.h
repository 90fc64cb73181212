#pragma once
// What the emulated PC asks of its front end. The program's polling calls (the mouse status, a
// key read, the clock, the retrace, waits) land here: the front end delivers input that is due,
// presents a frame when one is due and, when the program only spins, sleeps a little (real clock)
// or moves the virtual clock on.

#include <limits>
#include <string_view>

namespace velm {

struct Pc;

class Host {
 public:
  virtual ~Host() = default;
  // On the virtual clock, polls before Clock::Elapsed reaches this have nothing to do for the
  // front end and are not passed on to Poll (the main loop polls three times a pass). A front
  // end that wants every poll leaves it at minus infinity.
  double QuietUntil() const { return quietUntil_; }
  // A polling call. The virtual clock has already been moved on by one poll's worth.
  virtual void Poll(Pc& pc) = 0;
  // The program waits until Clock::Elapsed reaches `deadline` (may be infinity) or, with
  // `breakOnKey`, a key is in the buffer. Return after some progress: the caller loops.
  virtual void Wait(Pc& pc, double deadline, bool breakOnKey) = 0;
  // The shell's main loop finished one pass. The main loop calls it only for a front end that
  // asked for it with WantEndOfPass: most have nothing to do there, on every pass.
  virtual void EndOfPass(Pc& pc) { (void)pc; }
  // The command interpreter waits for an external program (`program` as its command named it)
  // that has run `seconds` of real time so far: called about every millisecond of the wait,
  // after a poll. A front end may end the run here by throwing; the program is then ended too.
  virtual void ProgramRuns(Pc& pc, std::string_view program, double seconds) {
    (void)pc;
    (void)program;
    (void)seconds;
  }
  bool WantsEndOfPass() const { return wantsEndOfPass_; }
  // Escape on the desktop is about to end the shell. A front end that can lose its user's
  // session to one stray key (a browser tab) may ask first; false keeps the shell running.
  virtual bool ConfirmShutdown(Pc& pc) {
    (void)pc;
    return true;
  }

 protected:
  void SetQuietUntil(double elapsed) { quietUntil_ = elapsed; }
  void WantEndOfPass() { wantsEndOfPass_ = true; }

 private:
  double quietUntil_ = -std::numeric_limits<double>::infinity();
  bool wantsEndOfPass_ = false;
};

}  // namespace velm
