// libFuzzer target: the input is a replay file. A file that reads is written back event by event
// and read again: the same events must come back. Any crash or sanitizer report is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_drive.h"
#include "host/replay.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

bool SameEvent(const velm::ReplayEvent& a, const velm::ReplayEvent& b) {
  return a.time == b.time && a.kind == b.kind && a.x == b.x && a.y == b.y &&
         a.hasPosition == b.hasPosition && a.button == b.button && a.text == b.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto events = velm::ParseReplay(velm::fuzz::InputText(data, size), error);
  if (!events) {
    Check(error.rfind("line ", 0) == 0);
    return 0;
  }
  std::string written;
  for (const velm::ReplayEvent& event : *events) written += velm::FormatReplayEvent(event) + "\n";
  const auto again = velm::ParseReplay(written, error);
  Check(again.has_value());
  Check(again->size() == events->size());
  for (size_t i = 0; i < events->size(); ++i) Check(SameEvent((*events)[i], (*again)[i]));
  return 0;
}
