// A real DOS program from a desk icon: a small .COM assembled with nasm at test time runs in
// DOSBox (SDL's dummy video driver, no window) from a headless run of the shipped drive, writes
// its file and ends, and velm paints the desktop back exactly.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/desk_entry.h"
#include "desktop/desk_icons.h"
#include "desktop/icon_layout.h"
#include "host/dos_emulator.h"
#include "platform/program_end.h"
#include "support/child_process.h"
#include "support/fixture_drive.h"

namespace velm::testing {
namespace {

using Steady = std::chrono::steady_clock;

// Creates RESULT.TXT in the current directory, writes one line into it and ends.
const char* const kProgram = R"(org 100h
  mov ah, 3Ch
  xor cx, cx
  mov dx, name
  int 21h
  jc done
  mov bx, ax
  mov ah, 40h
  mov cx, length
  mov dx, line
  int 21h
  mov ah, 3Eh
  int 21h
done:
  mov ax, 4C00h
  int 21h
name db 'RESULT.TXT', 0
line db 'written by a DOS program', 13, 10
length equ $ - line
)";

TEST(DosProgramTest, AComFileOnTheDeskRunsInDosBoxAndTheDesktopComesBack) {
  if (!OnPath("nasm") || !OnPath("dosbox")) {
    GTEST_SKIP() << "nasm or dosbox is not installed (bash tools/install-deps.sh test)";
  }
  FixtureDrive drive;
  drive.CopyShippedRoot();
  FixtureDrive work;  // the program's source, and a home for DOSBox's configuration
  work.Write("write.asm", kProgram);
  ChildProcess nasm({"nasm", "-f", "bin", (work.Root() / "write.asm").string(), "-o",
                     (drive.Root() / "desk" / "WRITE.COM").string()},
                    "", (work.Root() / "nasm.log").string());
  ASSERT_EQ(nasm.Wait(30.0), 0) << "nasm failed";

  const std::string dosbox = DefaultDosEmulator(/*headless=*/true);
  ASSERT_FALSE(dosbox.empty());
  PcOptions options;
  options.dosEmulator = "env HOME=" + work.Root().string() + " " + dosbox;
  // Where the icon of WRITE.COM stands among the shipped desk files: a first run lists them.
  int entry = 0;
  {
    ShellRun listing(drive.Root(), "14 quit\n");
    ASSERT_EQ(listing.Run(), 0) << listing.Terminal();
    for (int k = 1; k <= listing.shell().deskCount; ++k) {
      if (ReadDeskEntry(listing.shell().DeskEntries[static_cast<size_t>(k)]).FileName() ==
          "WRITE.COM") {
        entry = k;
      }
    }
  }
  ASSERT_GE(entry, 1) << "WRITE.COM is on the desk";
  ASSERT_LE(entry, kIconRows * kIconHitColumns) << "in the columns that answer presses";
  const int x = kIconFirstX + (entry - 1) / kIconRows * kIconColumnStep + 15;
  const int y = kIconFirstY + (entry - 1) % kIconRows * kIconRowStep + 15;
  const std::string at = std::to_string(x) + " " + std::to_string(y);
  ShellRun run(drive.Root(), "14 move " + at + "\n15 click left\n20 quit\n", options);
  std::string printed;
  run.pc().transcript = &printed;
  std::vector<uint8_t> desktop;
  bool programSeen = false;
  const Steady::time_point start = Steady::now();
  run.SetProbe([&](Pc& pc, Shell&) {
    if (desktop.empty() && pc.clock.Elapsed() >= 14.5) desktop = pc.vga.Pixels();
    if (drive.Exists("desk/RESULT.TXT")) programSeen = true;
    // A program that does not end fails the test instead of holding it.
    if (Steady::now() - start > std::chrono::seconds(60)) {
      throw ProgramEnd{1, "the DOS program did not end"};
    }
  });
  ASSERT_EQ(run.Run(), 0) << run.Terminal();

  EXPECT_TRUE(programSeen);
  std::ifstream result(drive.Root() / "desk" / "RESULT.TXT", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(result)), {});
  EXPECT_EQ(text, "written by a DOS program\r\n") << "DOSBox mounts the program's folder as C:";
  ASSERT_FALSE(desktop.empty());
  EXPECT_EQ(run.pc().vga.Mode(), 12);
  EXPECT_TRUE(run.pc().vga.Pixels() == desktop) << "the desktop comes back pixel for pixel";
  EXPECT_EQ(printed, "") << "what DOSBox prints stays off the emulated screen";
}

}  // namespace
}  // namespace velm::testing
