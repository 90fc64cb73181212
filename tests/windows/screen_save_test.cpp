// The screen saved in six pieces and painted back, and the full-screen view.
#include "windows/screen_save.h"

#include <gtest/gtest.h>

#include "desktop/picture_reader.h"
#include "shell/mouse_access.h"
#include "window_fixture.h"

namespace velm::testing {
namespace {

using ScreenSave = WindowFixture;

// The pieces form a grid whose neighbours overlap by one line: columns 0 to 319 and 319 to 639,
// rows 0 to 199, 199 to 398 and 398 to 479. The screen is painted over between the save and the
// restore, so matching pixels must come from the files.
TEST_F(ScreenSave, RestoreBringsBackEveryPixelIncludingTheSharedLines) {
  MouseHide(shell_);
  SaveScreen(shell_);
  ExpectBuffersIdle();
  for (const char* name :
       {"SCR1.TMP", "scr2.tmp", "scr3.tmp", "scr4.tmp", "scr5.tmp", "scr6.tmp"}) {
    EXPECT_TRUE(TmpFileExists(name)) << name;
  }
  const std::vector<uint8_t> pieceTwo = FileBytes("scr2.tmp");
  ASSERT_GE(pieceTwo.size(), 7u);
  // The length is stored low byte first at offsets 5 and 6. 321 pixels need 41 bytes per plane, so
  // the sum is 32804, or 0x8024. The bytes promote to int before the shift, so a length above
  // 32767 stays positive.
  EXPECT_EQ(pieceTwo[5] | pieceTwo[6] << 8, 4 + 200 * 4 * 41) << "321 x 200 pixels";
  const std::vector<uint8_t> pieceFive = FileBytes("scr5.tmp");
  EXPECT_EQ(pieceFive[5] | pieceFive[6] << 8, 4 + 82 * 4 * 40) << "320 x 82 pixels";
  pc_.vga.ClearScreen();
  // A piece that was not painted back would leave a solid block of 9, which the patterned desktop
  // does not have.
  pc_.vga.FillBox(0, 0, 639, 479, 9);
  RestoreScreen(shell_);
  EXPECT_EQ(ScreenPixels(0, 0, 640, 480), DesktopPixels(0, 0, 640, 480));
  // Column 319 and rows 199 and 398 are painted by more than one piece. They must still show the
  // plain colour, where an exclusive-or would cancel them.
  for (int y : {0, 199, 398, 479}) EXPECT_EQ(pc_.vga.ReadPixel(319, y), DesktopColour(319, y));
  ExpectBuffersIdle();
  MouseShow(shell_);
}

TEST_F(ScreenSave, RestoreClosesEveryOpenFile) {
  SaveScreen(shell_);
  // Opened after the save, so it is the restore that closes it. A caller cannot keep a file open
  // across RestoreScreen.
  pc_.dos.OpenOutput(3, "C:\\tmp\\x.txt");
  RestoreScreen(shell_);
  EXPECT_FALSE(pc_.dos.IsOpen(3));
}

TEST_F(ScreenSave, SaveNeverTakesThePointerIn) {
  pc_.mouse.MoveTo(319, 199);  // on the shared lines
  MouseShow(shell_);
  // Proves that the pointer is in video memory; otherwise the file check below would pass even if
  // the save hid nothing.
  ASSERT_NE(ScreenPixels(319, 199, 4, 4), DesktopPixels(319, 199, 4, 4));
  SaveScreen(shell_);
  EXPECT_EQ(FilePixels("scr4.tmp", 321, 200), DesktopPixels(319, 199, 321, 200));
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), 0);
}

TEST_F(ScreenSave, ToggleWithNoActiveWindowChangesNothing) {
  const std::vector<uint8_t> screen = Screen();
  ToggleFullScreenView(shell_);
  EXPECT_EQ(pc_.vga.Mode(), 12);
  EXPECT_EQ(shell_.FullScreenView, 0);
  EXPECT_EQ(Screen(), screen);
  // The toggle must find out that no window is active before it saves the screen, or this file
  // would be there.
  EXPECT_FALSE(TmpFileExists("scr1.tmp"));
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), -1);
}

TEST_F(ScreenSave, FullScreenShowsTheWindowAloneAndBringsItBackWithWhatWasDrawn) {
  Open(150, 100);
  const std::vector<int> window = ScreenPixels(150, 100, 321, 201);
  const std::vector<uint8_t> screen = Screen();
  ToggleFullScreenView(shell_);
  ASSERT_EQ(pc_.vga.Mode(), 13);
  EXPECT_EQ(shell_.FullScreenView, 1);
  EXPECT_EQ(shell_.windows[1].x, 0);
  EXPECT_EQ(shell_.windows[1].y, 0);
  EXPECT_EQ(shell_.FullScreenSavedX, 150);
  EXPECT_EQ(shell_.FullScreenSavedY, 100);
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), -2) << "hidden while the view is shown";
  EXPECT_TRUE(TmpFileExists("scr.tmp"));
  EXPECT_EQ(FileBytes("scr.tmp").size(), 321u * 201u * 2u);
  // The view has room for 320 x 200 pixels, so the window's column 320 and row 200 are left out.
  // The copy still has 321 values to a row, hence the index y * 321 + x.
  EXPECT_EQ(ScreenPixels(0, 0, 320, 200), [&] {
    std::vector<int> v;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) v.push_back(window[static_cast<size_t>(y * 321 + x)]);
    }
    return v;
  }());
  // What the script draws meanwhile, in the 256 colours; 40 shows as 40 & 15 = 8.
  pc_.vga.FillBox(10, 30, 60, 80, 40);
  // The last pixel of the view. With the window back at (150, 100) it must land at (469, 299).
  pc_.vga.DrawPixel(319, 199, 2);
  ToggleFullScreenView(shell_);
  EXPECT_EQ(pc_.vga.Mode(), 12);
  EXPECT_EQ(shell_.FullScreenView, 0);
  EXPECT_EQ(shell_.windows[1].x, 150);
  EXPECT_EQ(shell_.windows[1].y, 100);
  EXPECT_FALSE(TmpFileExists("scr.tmp"));
  EXPECT_EQ(pc_.mouse.VisibilityCounter(), -1);
  EXPECT_EQ(pc_.vga.ReadPixel(150 + 10, 100 + 30), 8);
  EXPECT_EQ(pc_.vga.ReadPixel(150 + 60, 100 + 80), 8);
  EXPECT_EQ(pc_.vga.ReadPixel(150 + 319, 100 + 199), 2);
  // The rest is as it was, the window's last column and row too (off the 320 x 200 screen,
  // they keep what the restore put there).
  std::vector<uint8_t> expected = screen;
  for (int y = 130; y <= 180; ++y) {
    for (int x = 160; x <= 210; ++x) expected[static_cast<size_t>(y * 640 + x)] = 8;
  }
  expected[static_cast<size_t>(299 * 640 + 469)] = 2;
  EXPECT_EQ(Screen(), expected);
  ExpectBuffersIdle();
}

TEST_F(ScreenSave, FullScreenFileHoldsTheWindowColumnAfterColumn) {
  Open(40, 30);
  // A single mark off the diagonal tells columns from rows: in column order it is value 5 * 201 +
  // 2 = 1007, in row order it would be 2 * 321 + 5 = 647.
  pc_.vga.DrawPixel(40 + 5, 30 + 2, 12);
  const std::vector<int> window = ScreenPixels(40, 30, 321, 201);
  ToggleFullScreenView(shell_);
  // Read while the view is shown, because the toggle back deletes the file.
  const std::vector<uint8_t> bytes = FileBytes("scr.tmp");
  ASSERT_EQ(bytes.size(), 321u * 201u * 2u);
  for (int px = 0; px <= 320; ++px) {
    for (int py = 0; py <= 200; ++py) {
      const size_t at = static_cast<size_t>(px * 201 + py) * 2;
      const int value = static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
      ASSERT_EQ(value, window[static_cast<size_t>(py * 321 + px)]) << px << "," << py;
    }
  }
  EXPECT_EQ(pc_.vga.ReadPixel(5, 2), 12);
  ToggleFullScreenView(shell_);
}

// The picture reader leaves file 255 open on the last icon; the full-screen view takes the number
// over both ways, and the icon file is not held afterwards.
TEST_F(ScreenSave, FullScreenAfterAPictureTakesFile255Over) {
  drive_.CopyShippedRoot();
  DrawPictureFile(shell_, 30, 0, "C:\\gfx\\file.ico");
  ASSERT_TRUE(pc_.dos.IsOpen(Dos::kByteFile));
  Open(150, 100);
  // Taken with both the picture and the window on the screen, so the round trip has to bring back
  // both.
  const std::vector<uint8_t> before = Screen();
  ToggleFullScreenView(shell_);
  EXPECT_EQ(shell_.FullScreenView, 1);
  EXPECT_EQ(pc_.vga.Mode(), 13);
  ToggleFullScreenView(shell_);
  EXPECT_EQ(shell_.FullScreenView, 0);
  EXPECT_EQ(Screen(), before);
  EXPECT_FALSE(TmpFileExists("scr.tmp"));
  EXPECT_FALSE(pc_.dos.IsOpen(Dos::kByteFile));
  DrawPictureFile(shell_, 30, 60, "C:\\gfx\\file.ico");  // and the next picture opens it again
  EXPECT_TRUE(pc_.dos.IsOpen(Dos::kByteFile));
}

}  // namespace
}  // namespace velm::testing
