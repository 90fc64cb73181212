#pragma once
// --record: the live session written as a replay file, one event a line as it happens, so a
// session can be played again headless.

#include <fstream>
#include <string>

#include "host/replay.h"

namespace velm {

class SessionRecorder {
 public:
  // Creates (or truncates) the file; Ok() is false when it cannot be written.
  explicit SessionRecorder(const std::string& path);
  bool Ok() const { return ok_; }
  // Why the file could not be opened ("Permission denied"), "" when it could.
  const std::string& OpenError() const { return openError_; }

  // Times are seconds since the start of the run. A move to where the pointer already is, and
  // anything after Quit, is not written.
  void Move(double time, int x, int y);
  void Button(double time, int button, bool down);  // 1 left, 2 right
  void Key(double time, const std::string& key);    // as the BIOS buffer holds it
  void Quit(double time);

 private:
  void Write(const ReplayEvent& event);
  std::ofstream out_;
  std::string openError_;
  bool ok_ = false;
  bool quit_ = false;
  bool moved_ = false;
  int x_ = 0;
  int y_ = 0;
  double time_ = 0.0;  // times never go backwards in the file
};

}  // namespace velm
