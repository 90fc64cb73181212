// A right press on a desk icon shows the file in the text viewer; Escape gives the desktop back
// and the shell goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/fixture_drive.h"

namespace velm::testing {
namespace {

namespace fs = std::filesystem;

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

bool InPointerArea(int x, int y, int px, int py) {
  return x >= px - 2 && x <= px + 20 && y >= py - 2 && y <= py + 24;
}

class DesktopViewerTest : public ::testing::Test {
 protected:
  void SetUp() override { drive.CopyShippedRoot(); }
  FixtureDrive drive;
};

TEST_F(DesktopViewerTest, RightPressOnAnIconShowsTheFileAndEscapeGivesTheDesktopBack) {
  // README.TXT is the sixth icon: (30, 300).
  ShellRun run(drive.Root(), "14 click right 40 310\n15 key Down\n16 key Escape\n17.5 quit\n");
  std::vector<uint8_t> before;
  int pointerX = 0;
  int pointerY = 0;
  std::vector<std::string> atStart;
  std::vector<std::string> afterDown;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    const double t = pc.clock.Elapsed();
    if (before.empty() && t >= 13.9) {
      before = pc.vga.Pixels();
      pointerX = shell.MouseState.x;
      pointerY = shell.MouseState.y;
    }
    auto rows = [&] {
      std::vector<std::string> out;
      for (int r = 1; r <= 30; ++r) out.push_back(Trimmed(pc.vga.TextRow(r)));
      return out;
    };
    if (atStart.empty() && t >= 14.5) atStart = rows();
    if (afterDown.empty() && t >= 15.5) afterDown = rows();
  });
  ASSERT_EQ(run.Run(), 0);
  ASSERT_EQ(atStart.size(), 30u);
  EXPECT_EQ(atStart[0], "Vantorel 0.0.1             by                   tessamorvine");
  EXPECT_EQ(atStart[2], "file : C:\\\\desk\\README.TXT");
  EXPECT_EQ(atStart[4], "velm - a desktop for the PC");
  EXPECT_EQ(atStart[5], "===========================");
  EXPECT_EQ(atStart[27], "arrows keys up/down scroll text       escape key to quit");
  ASSERT_EQ(afterDown.size(), 30u);
  EXPECT_EQ(afterDown[4], "===========================");
  EXPECT_EQ(afterDown[5], "");

  // The desktop is back, pixel for pixel, but for where the pointer was and is.
  const Vga& vga = run.pc().vga;
  ASSERT_EQ(before.size(), vga.Pixels().size());
  int differences = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (InPointerArea(x, y, pointerX, pointerY) || InPointerArea(x, y, 40, 310)) {
        continue;
      }
      const size_t i = static_cast<size_t>(y * 640 + x);
      differences += before[i] != vga.Pixels()[i];
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(run.shell().ActiveWindow, 0);
  // The idle time counts again from the end of the viewer (the run starts at 12:00:00).
  EXPECT_GT(run.shell().idleStart, 12 * 3600 + 15.9f);
  EXPECT_LT(run.shell().idleStart, 12 * 3600 + 17.0f);
}

TEST_F(DesktopViewerTest, AGigabyteFileWithoutLineEndsOpensAtOnceAndTheDesktopComesBack) {
  // Sorted after the shipped seven: the eighth icon, first of the second column at (150, 0).
  const fs::path big = drive.Root() / "desk" / "zzbig.txt";
  std::ofstream(big, std::ios::binary).close();
  fs::resize_file(big, uintmax_t{1} << 30);
  ShellRun run(drive.Root(), "14 click right 160 10\n14.5 key Escape\n15 quit\n");
  std::vector<std::string> shown;
  std::vector<uint8_t> before;
  run.SetProbe([&](Pc& pc, Shell&) {
    if (before.empty() && pc.clock.Elapsed() >= 13.9) before = pc.vga.Pixels();
    if (shown.empty() && pc.clock.Elapsed() >= 14.2 && pc.vga.Mode() == 12 &&
        Trimmed(pc.vga.TextRow(1)).rfind("Vantorel", 0) == 0) {
      for (int r = 1; r <= 30; ++r) shown.push_back(Trimmed(pc.vga.TextRow(r)));
    }
  });
  ASSERT_EQ(run.Run(), 0);
  ASSERT_EQ(shown.size(), 30u);
  EXPECT_EQ(shown[2], "file : C:\\\\desk\\ZZBIG.TXT");
  for (int r = 5; r <= 25; ++r) EXPECT_EQ(shown[static_cast<size_t>(r - 1)], "") << "row " << r;
  EXPECT_EQ(shown[27], "arrows keys up/down scroll text       escape key to quit");
  EXPECT_EQ(run.shell().deskCount, 8);
  // The desktop is back: rows away from where the pointer was and is, pixel for pixel.
  const std::vector<uint8_t>& after = run.pc().vga.Pixels();
  ASSERT_EQ(before.size(), after.size());
  for (const int y : {0, 200, 479}) {
    for (int x = 0; x < 640; ++x) {
      const size_t i = static_cast<size_t>(y * 640 + x);
      ASSERT_EQ(before[i], after[i]) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace velm::testing
