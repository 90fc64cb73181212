#pragma once
// A PC in mode 12h on a small drive C: with a tmp folder, a patterned desktop, and helpers that
// open windows through the window event and read the screen and the image files back.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "shell/shell.h"
#include "support/fixture_drive.h"
#include "windows/window_table.h"

namespace velm::testing {

class WindowFixture : public ::testing::Test {
 protected:
  static constexpr int kGrey = 7;
  static constexpr int kYellow = 14;
  static constexpr int kWhite = 15;

  WindowFixture() {
    drive_.Write("tmp/keep", "");
    drive_.Remove("tmp/keep");
    pc_.dos.MapDrive('C', drive_.Root());
    pc_.SetScreenMode(12);
    pc_.mouse.Reset();  // hidden: counter -1
    shell_.windows[0].width = 639;
    shell_.windows[0].height = 479;
    PaintDesktop(pc_.vga);
  }

  // Every pixel differs from its neighbours, in all 16 colours.
  static int DesktopColour(int x, int y) { return (x * 7 + y * 3 + x / 16 + y / 5) % 16; }
  static void PaintDesktop(Vga& vga) {
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) vga.DrawPixel(x, y, DesktopColour(x, y));
    }
  }

  // A window for script slot `slot` through the "open" event; returns where it was put.
  std::pair<int, int> Open(int x, int y, int kind = 0, const std::string& title = "win",
                           int slot = 1) {
    shell_.CurrentSlot = static_cast<int16_t>(slot);
    int16_t wx = static_cast<int16_t>(x);
    int16_t wy = static_cast<int16_t>(y);
    HandleWindowEvent(shell_, "open", static_cast<int16_t>(kind), wx, wy, 320, 200, title);
    return {wx, wy};
  }

  std::vector<uint8_t> Screen() const { return pc_.vga.Pixels(); }

  // The pixels an image file holds, put at (0, 0) of a fresh screen in mode 12h; w x h of them.
  std::vector<int> FilePixels(const std::string& name, int w, int h) {
    ImageBuffer image(pc_.vga.ImageWords(w, h) + 8, 0);
    pc_.LoadImageFile("C:\\tmp\\" + name, image);
    Vga scratch;
    scratch.SetScreenMode(12);
    scratch.PutImage(0, 0, image, PutMode::Replace);
    std::vector<int> out;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) out.push_back(scratch.ReadPixel(x, y));
    }
    return out;
  }
  // The screen's w x h pixels from (left, top), in the order FilePixels gives.
  std::vector<int> ScreenPixels(int left, int top, int w, int h) const {
    std::vector<int> out;
    for (int y = top; y < top + h; ++y) {
      for (int x = left; x < left + w; ++x) out.push_back(pc_.vga.ReadPixel(x, y));
    }
    return out;
  }
  static std::vector<int> DesktopPixels(int left, int top, int w, int h) {
    std::vector<int> out;
    for (int y = top; y < top + h; ++y) {
      for (int x = left; x < left + w; ++x) out.push_back(DesktopColour(x, y));
    }
    return out;
  }
  std::vector<uint8_t> FileBytes(const std::string& name) const {
    return pc_.dos.ReadFile("C:\\tmp\\" + name);
  }
  bool TmpFileExists(const std::string& name) const { return pc_.dos.Exists("C:\\tmp\\" + name); }
  void ExpectBuffersIdle() const {
    EXPECT_EQ(shell_.BackImage.size(), 1u);
    EXPECT_EQ(shell_.FrontImage.size(), 1u);
  }

  FixtureDrive drive_;
  Pc pc_;
  Shell shell_{pc_};
};

}  // namespace velm::testing
