#include "platform/command/console_device.h"

#include "platform/command/command_output.h"
#include "platform/command/command_session.h"
#include "platform/pc.h"

namespace velm {

namespace {

// The longest line DOS takes from the keyboard for a read of CON.
constexpr size_t kConsoleLine = 127;

class ConsoleDevice final : public DosConsole {
 public:
  explicit ConsoleDevice(Pc& pc) : pc_(pc) {}

  void Write(std::string_view bytes) override { CommandOutput(pc_).ScreenText(bytes); }

  std::string ReadLine() override {
    std::string line = ReadTypedLine(pc_, kConsoleLine);
    if (line.find('\x1A') == std::string::npos) line += "\r\n";
    return line;
  }

 private:
  Pc& pc_;
};

}  // namespace

std::unique_ptr<DosConsole> MakeConsoleDevice(Pc& pc) {
  return std::make_unique<ConsoleDevice>(pc);
}

}  // namespace velm
