#pragma once
// Child processes for the tests and benchmarks that drive velm in a real window: a spawned
// program killed and reaped when it goes out of scope, and an Xvfb on a display of its own.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velm::testing {

// Whether `program` is an executable found through PATH.
bool OnPath(const std::string& program);

// A child process, killed and reaped when it goes out of scope.
class ChildProcess {
 public:
  // `display` "" keeps the environment's DISPLAY (and is then not leak-checked differently);
  // output goes to `log` ("" = /dev/null). Descriptors without close-on-exec are inherited.
  ChildProcess(const std::vector<std::string>& argv, const std::string& display,
               const std::string& log = "");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  void Signal(int signal) const;
  // The exit status (128 + signal when killed), or nullopt when still running after `seconds`.
  std::optional<int> Wait(double seconds);
  // SIGTERM, then SIGKILL when it has not ended after three seconds.
  void Stop();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Xvfb on a display it picks itself (-displayfd); Display() is "" when it did not start.
class XvfbServer {
 public:
  XvfbServer();
  const std::string& Display() const { return display_; }
  pid_t Pid() const { return process_ ? process_->Pid() : -1; }

 private:
  std::unique_ptr<ChildProcess> process_;
  std::string display_;
};

}  // namespace velm::testing
