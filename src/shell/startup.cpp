#include "shell/startup.h"

#include <ostream>

#include "desktop/desk_icons.h"
#include "desktop/directory_listing.h"
#include "desktop/icon_layout.h"
#include "desktop/picture_reader.h"
#include "platform/program_end.h"
#include "script/launcher.h"
#include "script/number_text.h"
#include "shell/directory_path.h"
#include "shell/main_loop.h"
#include "shell/mouse_access.h"
#include "shell/shell.h"
#include "shell/timing.h"

namespace velm {

namespace {

constexpr int kConfigFile = 1;

void PrintLine(Shell& shell, const char* text) {
  shell.pc.vga.PrintText(text, true);
}

void ShowSplash(Shell& shell) {
  shell.FrontImage.assign(20001, 0);
  shell.pc.LoadImageFile(CurrentDirPath(shell) + "\\gfx\\velm.bsv", shell.FrontImage);
  shell.pc.vga.PutImage(210, 150, shell.FrontImage, PutMode::Replace);
  shell.FrontImage.assign(1, 0);
}

// Attribute by attribute to near-black, each change held for just over 0.3 s; keys do not cut
// these waits short.
void DarkenSplash(Shell& shell) {
  // Each attribute takes the number one below its own, so 15 becomes 14 and 1 becomes 0. The
  // fifteen waits add up to about 4.5 seconds, and StartShell resets the palette afterwards.
  for (int n = 1; n <= 15; ++n) {
    shell.pc.vga.SetPalette(n, n - 1);
    WaitMoreThan(shell, 0.3f);
  }
}

// Only the first columns of icons answer a click: with more desk files than that, the user
// learns why the others do nothing.
void NoteUnopenedIcons(const Shell& shell, int deskFiles) {
  if (shell.terminal == nullptr || deskFiles <= kOpenableIcons) return;
  *shell.terminal << "velm: \\desk holds " << deskFiles << " files; the desktop lists at most "
                  << kDeskEntries - 1 << " of them and opens only the first " << kOpenableIcons
                  << " with a click\n";
}

}  // namespace

void ReadConfiguration(Shell& shell) {
  Dos& dos = shell.pc.dos;
  shell.ConfigLines.fill("");
  shell.configCount = 0;
  dos.OpenInput(kConfigFile, CurrentDirPath(shell) + "\\velm.ini");
  for (;;) {
    std::string line = dos.LineInput(kConfigFile);
    // The table holds ten numbered lines; further ones are read and dropped.
    if ((line.empty() || line[0] != '\'') && shell.configCount < kConfigLines - 1) {
      // Counting up before storing leaves index 0 unused and puts the first kept line at 1. Blank
      // lines are kept and take a number; lines starting with an apostrophe take none.
      ++shell.configCount;
      shell.ConfigLines[shell.configCount] = std::move(line);
    }
    if (dos.Eof(kConfigFile)) break;
  }
}

int16_t ConfigNumber(const Shell& shell, int line) {
  if (line < 1 || line >= kConfigLines) return 0;
  return RoundToInt16(NumberOfText(shell.ConfigLines[line]));
}

void StartShell(Shell& shell) {
  Pc& pc = shell.pc;
  // Start-up is one operation: each folder is listed once for it (the top folder and "\gfx"
  // were listed again for every icon's picture).
  const Dos::ListingScope listed(pc.dos);
  pc.vga.ClearScreen();
  PrintLine(shell, "initialization....");
  pc.SleepSeconds(1);
  if (MouseReset(shell) == 0) {
    PrintLine(shell, "mouse not found,exiting...");
    pc.SleepSeconds(0);
    throw ProgramEnd{kRunTimeErrorStatus, ""};
  }
  PrintLine(shell, "mouse found");
  pc.SleepSeconds(1);

  ReadConfiguration(shell);
  shell.screenMode = ConfigNumber(shell, config_line::kScreenMode);
  PrintLine(shell, "entering in graphic mode");
  pc.SleepSeconds(1);
  pc.SetScreenMode(shell.screenMode);

  ShowSplash(shell);
  pc.SleepSeconds(1);
  DarkenSplash(shell);
  pc.vga.ResetPalette();

  shell.windows[0].width = 639;
  shell.windows[0].height = 479;
  pc.vga.FloodFill(0, 0, 3);
  pc.SleepSeconds(1);

  LaunchFile(shell, CurrentDirPath(shell) + "\\system\\boot.BAS");
  pc.SleepSeconds(2);

  shell.saverSwitch = ConfigNumber(shell, config_line::kSaverSwitch);
  // Idle time in whole seconds, held in 16 bits: delays beyond 32767 s are clipped to it.
  shell.idleTime = RoundToInt16(NumberOfText(shell.ConfigLines[config_line::kIdleMinutes]) * 60.0);
  shell.idleStart = pc.TimerSeconds();

  if (shell.ConfigLines[config_line::kWallpaperSwitch] == "1") {
    DrawPictureFile(shell, 0, 0,
                    CurrentDirPath(shell) + "\\gfx\\" + shell.ConfigLines[config_line::kWallpaper]);
  }
  int deskFiles = 0;
  ListDirectory(shell, CurrentDirPath(shell) + "\\desk", shell.DeskEntries, "*.*", shell.deskCount,
                &deskFiles);
  NoteUnopenedIcons(shell, deskFiles);
  shell.iconX = kIconFirstX;
  shell.iconY = kIconFirstY;
  for (int k = 1; k <= shell.deskCount; ++k) DrawDeskIcon(shell, k);
}

void RunShell(Shell& shell) {
  StartShell(shell);
  RunMainLoop(shell);
}

}  // namespace velm
