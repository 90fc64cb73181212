#pragma once
// A PC in mode 12h with drive C: on a fresh temporary folder, a patterned desktop, windows set up
// directly in the table with their image files, desk entries with script files, timed pointer
// input through the headless host, and a count of the speaker's bells.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/headless_host.h"
#include "host/replay.h"
#include "platform/pc.h"
#include "shell/shell.h"
#include "support/temp_folder.h"
#include "windows/pointer_dispatch.h"

namespace velm::testing {

class PointerFixture : public ::testing::Test {
 protected:
  static constexpr int kFace = 7;    // window face
  static constexpr int kTitle = 14;  // title bar

  // The headless host with a callback at every poll, to look at the screen during a drag.
  class ProbeHost : public HeadlessHost {
   public:
    using HeadlessHost::HeadlessHost;
    void Poll(Pc& pc) override {
      HeadlessHost::Poll(pc);
      if (probe) probe(pc);
    }
    std::function<void(Pc&)> probe;
  };

  class BellCount : public SoundSink {
   public:
    void Tone(double start, double frequency, double seconds) override {
      (void)start, (void)seconds;
      if (frequency == 800.0) ++bells;
    }
    int bells = 0;
  };

  PointerFixture() {
    std::filesystem::create_directories(folder_ / "tmp");
    std::filesystem::create_directories(folder_ / "desk");
    pc_.dos.MapDrive('C', folder_);
    pc_.SetScreenMode(12);
    pc_.speaker.SetSink(&bells_);
    shell_.windows[0].width = 639;
    shell_.windows[0].height = 479;
    shell_.screenMode = 12;
    for (int by = 0; by < 480; by += 16) {
      for (int bx = 0; bx < 640; bx += 16) {
        pc_.vga.FillBox(bx, by, bx + 15, by + 15, DesktopColour(bx, by));
      }
    }
    Input({});
  }
  ~PointerFixture() override { pc_.host = nullptr; }

  // Colours 1 to 6 in 16-pixel squares: never the face or the title bar of a window.
  static int DesktopColour(int x, int y) { return (x / 16 + y / 16) % 6 + 1; }

  // Pointer input to come: (seconds from now, replay command) such as {0.5, "move 10 10"}.
  void Input(const std::vector<std::pair<double, std::string>>& events) {
    std::string text;
    const double now = pc_.clock.Elapsed();
    for (const auto& [after, command] : events) {
      char time[32];
      std::snprintf(time, sizeof time, "%.4f ", now + after);
      text += time + command + "\n";
    }
    std::string error;
    auto parsed = ParseReplay(text, error);
    ASSERT_TRUE(parsed.has_value()) << error;
    pc_.host = nullptr;
    host_ = std::make_unique<ProbeHost>(*parsed, 600.0);
    pc_.host = host_.get();
  }

  // The pointer as the main loop would have read it: at (x, y) with the left button down now,
  // released 0.05 s later, then the rest of the input.
  void ClickThen(int x, int y, int button, std::vector<std::pair<double, std::string>> later = {}) {
    const std::string name = button == 2 ? "right" : "left";
    std::vector<std::pair<double, std::string>> events = {
        {0.0, "move " + std::to_string(x) + " " + std::to_string(y)},
        {0.0, "down " + name},
        {0.05, "up " + name}};
    events.insert(events.end(), later.begin(), later.end());
    Input(events);
    pc_.Poll();
  }

  // One press handled as the main loop hands it on; returns what it left in x, y, buttons.
  MouseStateValues Press(int x, int y, int buttons) {
    MouseStateValues m{static_cast<int16_t>(x), static_cast<int16_t>(y),
                       static_cast<int16_t>(buttons)};
    DispatchPointerPress(shell_, m.x, m.y, m.buttons);
    return m;
  }

  static std::string ImagePath(const std::string& kind, int n) {
    return "C:\\tmp\\" + kind + " " + std::to_string(n);
  }

  // Window n at (x, y), 321 x 201 pixels, owned by `slot` (loaded with three lines): the picture
  // under it goes to its back image file, then it is drawn and saved as its front image.
  void AddWindow(int n, int x, int y, int slot) {
    WindowSlot& w = shell_.windows[static_cast<size_t>(n)];
    w.x = static_cast<int16_t>(x);
    w.y = static_cast<int16_t>(y);
    w.width = 320;
    w.height = 200;
    w.title = "window " + std::to_string(n);
    w.scriptSlot = static_cast<int16_t>(slot);
    ImageBuffer image(pc_.vga.ImageWords(321, 201));
    ASSERT_TRUE(pc_.vga.CaptureRect(x, y, x + 320, y + 200, image));
    pc_.SaveImageFile(ImagePath("back", n), image, pc_.vga.ImageBytes(321, 201));
    DrawWindow(pc_.vga, x, y);
    ASSERT_TRUE(pc_.vga.CaptureRect(x, y, x + 320, y + 200, image));
    pc_.SaveImageFile(ImagePath("front", n), image, pc_.vga.ImageBytes(321, 201));
    if (n > shell_.WindowCount) shell_.WindowCount = static_cast<int16_t>(n);
    ScriptSlot& script = shell_.scripts[static_cast<size_t>(slot)];
    script.lines.Set(0, "rem Velm_file");
    script.lines.Set(1, "rem " + std::to_string(n));
    script.lineCount = 3;
    script.programCounter = 1;
    ++shell_.ScriptCount;
  }

  static void DrawWindow(Vga& vga, int x, int y) {
    vga.FillBox(x, y, x + 320, y + 200, kFace);
    vga.FillBox(x + 4, y + 4, x + 316, y + 22, kTitle);
  }

  // The screen as it should be: the desktop with windows drawn at these places, bottom first.
  void ExpectScreen(const std::vector<std::pair<int, int>>& windows) {
    Vga expected;
    expected.SetScreenMode(12);
    for (int by = 0; by < 480; by += 16) {
      for (int bx = 0; bx < 640; bx += 16) {
        expected.FillBox(bx, by, bx + 15, by + 15, DesktopColour(bx, by));
      }
    }
    for (const auto& [x, y] : windows) DrawWindow(expected, x, y);
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (pc_.vga.ReadPixel(x, y) != expected.ReadPixel(x, y) && ++wrong <= 3) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << pc_.vga.ReadPixel(x, y)
                        << ", expected " << expected.ReadPixel(x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  // Desk entries in the listing's columns, each with a script file "rem entry k" in desk\.
  void MakeDesk(int count) {
    for (int k = 1; k <= count; ++k) {
      const std::string name = "E" + std::to_string(k);
      shell_.DeskEntries[static_cast<size_t>(k)] = Entry(name, "BAS", "57");
      WriteDeskFile(name + ".BAS", {"rem Velm_file", "rem entry " + std::to_string(k)});
    }
    shell_.deskCount = static_cast<int16_t>(count);
  }

  // A listing line: name in columns 1-8, a blank and the extension in 9-12, then the size from
  // column 13 and the date and time, cut at 43 characters.
  static std::string Entry(const std::string& name, const std::string& ext,
                           const std::string& size) {
    std::string line =
        name + std::string(8 - name.size(), ' ') + " " + ext + std::string(3 - ext.size(), ' ');
    line += std::string(size.size() < 10 ? 10 - size.size() : 0, ' ') + size;
    line += " 12-22-26  6:14p";
    return line.substr(0, 43);
  }

  void WriteDeskFile(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(folder_ / "desk" / name, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }

  // The entry number whose script was loaded (from its second line); 0 when none was.
  int LoadedEntry() {
    for (int s = 1; s < kScriptSlots; ++s) {
      const ScriptSlot& slot = shell_.scripts[static_cast<size_t>(s)];
      const std::string prefix = "rem entry ";
      if (slot.lineCount > 0 && slot.lines[1].rfind(prefix, 0) == 0) {
        return std::stoi(slot.lines[1].substr(prefix.size()));
      }
    }
    return 0;
  }

  TempFolder temp_;
  std::filesystem::path folder_ = temp_.path();
  Pc pc_;
  Shell shell_{pc_};
  BellCount bells_;
  std::unique_ptr<ProbeHost> host_;
};

}  // namespace velm::testing
