// Numbered files: line input, input items, byte access.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/program_end.h"
#include "support/temp_folder.h"

namespace velm {
namespace {

using testing::TempFolder;

// ReadLines and ReadItems write a text to the host, read it back through a numbered file until
// Eof, and close it. An expected list therefore checks both what each read returns and when Eof
// turns true; a late Eof would show up as an error from one read too many.
class DosFiles : public ::testing::Test {
 protected:
  DosFiles() { dos.MapDrive('C', root.path()); }
  // The text is a C string, so it ends at its first zero byte.
  std::vector<std::string> ReadLines(const char* content) {
    root.Write("lines.txt", content);
    dos.OpenInput(1, "\\LINES.TXT");
    std::vector<std::string> lines;
    while (!dos.Eof(1)) lines.push_back(dos.LineInput(1));
    dos.Close(1);
    return lines;
  }
  // Uses number 2 and a file of its own, apart from those of ReadLines.
  std::vector<std::string> ReadItems(const char* content) {
    root.Write("items.txt", content);
    dos.OpenInput(2, "\\ITEMS.TXT");
    std::vector<std::string> items;
    while (!dos.Eof(2)) items.push_back(dos.InputItem(2));
    dos.Close(2);
    return items;
  }
  TempFolder root;
  Dos dos;
};

using Lines = std::vector<std::string>;

TEST_F(DosFiles, LineInputTakesEveryKindOfLineEnd) {
  EXPECT_EQ(ReadLines("one\r\ntwo\r\n"), (Lines{"one", "two"}));
  EXPECT_EQ(ReadLines("one\ntwo\n"), (Lines{"one", "two"}));
  EXPECT_EQ(ReadLines("one\r\ntwo"), (Lines{"one", "two"}));  // last line without an end
  // A lone carriage return ends a line too, yet in the first case CR and LF together count as one
  // end; otherwise an empty line would follow each.
  EXPECT_EQ(ReadLines("one\rtwo\r"), (Lines{"one", "two"}));
  EXPECT_EQ(ReadLines("\r\n\r\nx\r\n"), (Lines{"", "", "x"}));
  EXPECT_EQ(ReadLines("a\n\nb"), (Lines{"a", "", "b"}));
  // Two literals, because a hex escape takes every hex digit after it: written as one, the "af" of
  // "after" would become part of \x1a.
  EXPECT_EQ(ReadLines("text\x1a"
                      "after"),
            (Lines{"text"}));  // Ctrl-Z ends a DOS text file
  // Eof is true at once for an empty file, so it has no lines, not one empty line.
  EXPECT_EQ(ReadLines(""), (Lines{}));
  EXPECT_EQ(ReadLines("  keeps blanks, and commas  \r\n"), (Lines{"  keeps blanks, and commas  "}));
}

TEST_F(DosFiles, LongFilesReadAcrossTheReadWindow) {
  std::string content;
  // 12 characters of text, the digits and two for the line end make 368,890 bytes in all. The
  // digits vary in length, so line ends fall at changing places in the window.
  for (int i = 0; i < 20000; ++i) content += "line number " + std::to_string(i) + "\r\n";
  root.Write("big.txt", content);
  dos.OpenInput(1, "BIG.TXT");
  int count = 0;
  while (!dos.Eof(1)) {
    ASSERT_EQ(dos.LineInput(1), "line number " + std::to_string(count));
    ++count;
  }
  EXPECT_EQ(count, 20000);
  // At the end the position is the number of bytes used, line ends included, not the characters
  // returned.
  EXPECT_EQ(dos.Position(1), static_cast<int64_t>(content.size()));
}

TEST_F(DosFiles, InputItems) {
  // Five header lines without commas are five items, empty lines included.
  EXPECT_EQ(ReadItems("\r\n Volume in drive C is VELM\r\n Directory of C:\\DESK\r\n\r\nX"),
            (Lines{"", "Volume in drive C is VELM", "Directory of C:\\DESK", "", "X"}));
  // Blanks around an item are dropped. The line end belongs to "c", so no empty fourth item
  // follows.
  EXPECT_EQ(ReadItems("a, b ,c\r\n"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(ReadItems("  leading\n"), (Lines{"leading"}));
  EXPECT_EQ(ReadItems("\"quoted, comma\",next\r\n"), (Lines{"quoted, comma", "next"}));
  // After the closing quote, whatever stands before the comma is thrown away.
  EXPECT_EQ(ReadItems("\"q\" junk,next"), (Lines{"q", "next"}));
  // The comma promises another item, so the line end right after it gives an empty one.
  EXPECT_EQ(ReadItems("a,\r\nb"), (Lines{"a", "", "b"}));
  EXPECT_EQ(ReadItems("last"), (Lines{"last"}));
}

// Eof is already true after the line's own CR LF, with no empty last line. Reading on is an error
// for lines and items alike, and the first failure leaves the file open for the second try.
TEST_F(DosFiles, ReadingPastTheEndFails) {
  root.Write("one.txt", "only\r\n");
  dos.OpenInput(1, "ONE.TXT");
  EXPECT_EQ(dos.LineInput(1), "only");
  EXPECT_TRUE(dos.Eof(1));
  try {
    dos.LineInput(1);
    FAIL();
  } catch (const DosError& error) {
    EXPECT_STREQ(error.what(), "Input past end of file");
  }
  try {
    dos.InputItem(1);
    FAIL();
  } catch (const DosError& error) {
    EXPECT_STREQ(error.what(), "Input past end of file");
  }
}

TEST_F(DosFiles, WritesLinesWithCrLf) {
  dos.OpenOutput(3, "OUT.TXT");
  dos.WriteLine(3, "first");
  // Write adds no line end, so the empty WriteLine that follows is what closes the line.
  dos.Write(3, "second");
  dos.WriteLine(3, "");
  dos.Close(3);
  EXPECT_EQ(root.Read("OUT.TXT"), "first\r\nsecond\r\n");
  // The lower-case name must find the existing OUT.TXT; a second host file would leave the text
  // checked below unchanged.
  dos.OpenAppend(3, "out.txt");
  dos.WriteLine(3, "third");
  dos.Close(3);
  EXPECT_EQ(root.Read("OUT.TXT"), "first\r\nsecond\r\nthird\r\n");
  dos.OpenOutput(3, "out.txt");  // output truncates
  dos.Close(3);
  EXPECT_EQ(root.Read("OUT.TXT"), "");
}

TEST_F(DosFiles, FreeFileNumberIsTheLowestFree) {
  root.Write("a.txt", "a");
  EXPECT_EQ(dos.FreeFileNumber(), 1);
  dos.OpenInput(1, "A.TXT");
  dos.OpenInput(2, "A.TXT");  // reading the same file twice is allowed
  dos.OpenInput(4, "A.TXT");
  // 1, 2 and 4 are taken, so the gap is used before 5.
  EXPECT_EQ(dos.FreeFileNumber(), 3);
  EXPECT_TRUE(dos.IsOpen(4));
  EXPECT_FALSE(dos.IsOpen(3));
  // Numbers outside the range are simply not open; asking about them doesn't throw, unlike opening
  // them.
  EXPECT_FALSE(dos.IsOpen(0));
  EXPECT_FALSE(dos.IsOpen(256));
  dos.Close(1);
  EXPECT_EQ(dos.FreeFileNumber(), 1);
  dos.CloseAll();
  EXPECT_FALSE(dos.IsOpen(2));
  EXPECT_FALSE(dos.IsOpen(4));
  dos.Close(7);  // closing a number that is not open is no error
}

TEST_F(DosFiles, AllNumbersInUse) {
  root.Write("a.txt", "a");
  // One file is enough for all the numbers, since several may read it at the same time.
  for (int n = 1; n <= Dos::kMaxFiles; ++n) dos.OpenInput(n, "A.TXT");
  try {
    dos.FreeFileNumber();
    FAIL();
  } catch (const DosError& error) {
    EXPECT_STREQ(error.what(), "Too many files");
  }
  dos.CloseAll();
  EXPECT_EQ(dos.FreeFileNumber(), 1);
}

// Opening for bytes creates a missing file, and it stays on the host though nothing is written.
// Reading at its end gives an empty string, not the error that line input raises.
TEST_F(DosFiles, BinaryCreatesAnEmptyFile) {
  dos.OpenBinary(255, "\\NEW.BIN");
  EXPECT_EQ(dos.Length(255), 0);
  EXPECT_EQ(dos.Position(255), 0);
  EXPECT_TRUE(dos.Eof(255));
  EXPECT_EQ(dos.ReadBytes(255, 10), "");
  dos.Close(255);
  EXPECT_TRUE(root.Has("NEW.BIN"));
}

// Seek counts bytes from 1, while Position gives the number of the last byte passed, so Seek to 8
// makes Position 7. Reads and writes share that one position.
TEST_F(DosFiles, BytePositionsFollowLoc) {
  root.Write("data.bin", "ABCDEFGHIJ");
  dos.OpenBinary(255, "DATA.BIN");
  EXPECT_EQ(dos.Length(255), 10);
  EXPECT_EQ(dos.Position(255), 0);  // nothing read yet
  EXPECT_EQ(dos.ReadBytes(255, 3), "ABC");
  EXPECT_EQ(dos.Position(255), 3);  // the last byte read was byte 3
  dos.Seek(255, 8);
  EXPECT_EQ(dos.Position(255), 7);
  EXPECT_EQ(dos.ReadBytes(255, 5), "HIJ");  // past the end: fewer bytes, no error
  EXPECT_EQ(dos.Position(255), 10);
  EXPECT_TRUE(dos.Eof(255));
  EXPECT_EQ(dos.ReadBytes(255, 5), "");
  dos.Seek(255, 1);
  EXPECT_FALSE(dos.Eof(255));
  EXPECT_EQ(dos.ReadBytes(255, 1), "A");

  dos.Seek(255, 2);
  // Bytes 2 and 3 are overwritten in place, so BC becomes xy and the length stays 10.
  dos.WriteBytes(255, "xy");
  EXPECT_EQ(dos.Position(255), 3);
  dos.Seek(255, 10);
  // Starts on byte 10: "!" replaces J and "tail" adds four bytes, 14 in all.
  dos.WriteBytes(255, "!tail");  // extends the file
  EXPECT_EQ(dos.Length(255), 14);
  // Two past the end: z becomes byte 16 and the skipped byte 15 is filled with zero.
  dos.Seek(255, 16);
  dos.WriteBytes(255, "z");  // a gap reads as zero bytes
  EXPECT_EQ(dos.Length(255), 16);
  dos.Close(255);
  // The length is given because the text holds a zero byte, where a plain C string would stop.
  EXPECT_EQ(root.Read("data.bin"), std::string("AxyDEFGHI!tail\0z", 16));
}

TEST_F(DosFiles, ReadOnlyFilesOpenForBytesButRefuseWrites) {
  testing::MakeReadOnly(root.Write("rom.bin", "ROM"));
  // The open succeeds although the file can't be written; the refusal comes at the first write.
  dos.OpenBinary(255, "ROM.BIN");
  EXPECT_EQ(dos.ReadBytes(255, 3), "ROM");
  try {
    dos.WriteBytes(255, "x");
    FAIL();
  } catch (const DosError& error) {
    EXPECT_STREQ(error.what(), "Permission denied");
  }
  dos.Close(255);
  EXPECT_EQ(root.Read("rom.bin"), "ROM");
}

TEST_F(DosFiles, WholeFiles) {
  // Holds zero bytes on purpose: a whole-file write or read that treated the data as text would
  // cut it short.
  const std::vector<uint8_t> bytes = {0xFD, 0, 0xA0, 0, 0, 4, 0, 1, 2, 3, 4};
  dos.WriteFile("\\PIC.BSV", bytes);
  EXPECT_EQ(dos.ReadFile("pic.bsv"), bytes);
  dos.AppendFile("PIC.BSV", std::string_view("\x05", 1));
  EXPECT_EQ(dos.ReadFile("PIC.BSV").size(), bytes.size() + 1);
  EXPECT_TRUE(dos.Exists("PIC.BSV"));
  // For a missing file, a missing folder, an unmapped drive or an invalid name, Exists answers
  // false where an open would throw.
  EXPECT_FALSE(dos.Exists("NOPE.BSV"));
  EXPECT_FALSE(dos.Exists("\\NOPE\\PIC.BSV"));
  EXPECT_FALSE(dos.Exists("Q:\\PIC.BSV"));
  EXPECT_FALSE(dos.Exists("BAD|NAME"));
}

// Number 1 is open for input, 2 for output and 3 for bytes, and each is given calls that belong to
// another mode. The mode must be refused before anything is read or written.
TEST_F(DosFiles, ModesDoNotMix) {
  root.Write("a.txt", "a\r\n");
  dos.OpenInput(1, "A.TXT");
  dos.OpenOutput(2, "B.TXT");
  dos.OpenBinary(3, "C.BIN");
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { dos.WriteLine(1, "x"); }, [&] { dos.LineInput(2); }, [&] { dos.InputItem(3); },
           [&] { dos.Seek(1, 1); }, [&] { dos.ReadBytes(2, 1); }, [&] { dos.Write(3, "x"); }}) {
    try {
      call();
      ADD_FAILURE();
    } catch (const DosError& error) {
      EXPECT_STREQ(error.what(), "Bad file mode");
    }
  }
  try {
    // The mode is right this time; 0 is refused because bytes are counted from 1.
    dos.Seek(3, 0);
    FAIL();
  } catch (const DosError& error) {
    EXPECT_STREQ(error.what(), "Bad record number");
  }
}

TEST_F(DosFiles, LinesAreHeldTo32767CharactersAndTheRestOfTheLineIsDropped) {
  const size_t limit = Dos::kMaxLineLength;
  ASSERT_EQ(limit, 32767u);
  const std::string fits(limit, 'a');
  // The tail shows where the surplus goes: it must neither lengthen the line nor come back as the
  // next one.
  const std::string longer = std::string(limit, 'b') + "tail";
  // Long enough to cross the read window many times.
  const std::string huge = std::string(limit, 'c') + std::string(3'000'000, 'd');
  EXPECT_EQ(ReadLines((fits + "\r\nnext\r\n").c_str()), (Lines{fits, "next"}));
  EXPECT_EQ(ReadLines((longer + "\r\nnext").c_str()), (Lines{std::string(limit, 'b'), "next"}));
  EXPECT_EQ(ReadLines((huge + "\nnext\n").c_str()), (Lines{std::string(limit, 'c'), "next"}));
  // With no line end at all the surplus runs to the end of the file, and Eof must then be true.
  EXPECT_EQ(ReadLines(huge.c_str()), (Lines{std::string(limit, 'c')}));
  // Ctrl-Z still ends the file while the surplus is being passed over.
  EXPECT_EQ(ReadLines((longer + "\x1a"
                                "after")
                          .c_str()),
            (Lines{std::string(limit, 'b')}));
  // Items have the same limit, but the surplus ends at the comma, or at the closing quote in the
  // quoted case below.
  EXPECT_EQ(ReadItems((longer + ",next").c_str()), (Lines{std::string(limit, 'b'), "next"}));
  EXPECT_EQ(ReadItems(("\"" + longer + "\",next").c_str()),
            (Lines{std::string(limit, 'b'), "next"}));
}

TEST_F(DosFiles, LinePiecesKeepAndPassOverNoMoreThanAsked) {
  root.Write("piece.txt", "0123456789\r\nshort\r\n" + std::string(100, 'x') + "\r\nlast");
  dos.OpenInput(1, "PIECE.TXT");
  // Arguments: the number, how many characters to keep, how many more to pass over. Here 4 are
  // kept and 6 passed over, and since the line end is reached, ended is true.
  LinePiece piece = dos.ReadLinePiece(1, 4, 100);
  EXPECT_EQ(piece.text, "0123");
  EXPECT_TRUE(piece.ended);
  // "short" fits, so a limit of 0 for passing over is enough: the line end doesn't count against
  // it.
  piece = dos.ReadLinePiece(1, 80, 0);
  EXPECT_EQ(piece.text, "short");
  EXPECT_TRUE(piece.ended);
  // Neither limit reaches the end: the next read goes on inside the same line.
  piece = dos.ReadLinePiece(1, 10, 50);
  EXPECT_EQ(piece.text, std::string(10, 'x'));
  EXPECT_FALSE(piece.ended);
  // 12 bytes for the first line with its end, 7 for the second, then 10 kept and 50 passed over of
  // the x's: 79. The 40 that remain come with the next read.
  EXPECT_EQ(dos.Position(1), 12 + 7 + 60);
  piece = dos.ReadLinePiece(1, 80, 0);
  EXPECT_EQ(piece.text, std::string(40, 'x'));
  EXPECT_TRUE(piece.ended);
  EXPECT_EQ(dos.LineInput(1), "last");
  EXPECT_TRUE(dos.Eof(1));
}

class DosByteFile : public ::testing::Test {
 protected:
  DosByteFile() { dos.MapDrive('C', root.path()); }
  TempFolder root;
  Dos dos;
};

// OpenByteFile closes whatever the number holds before it opens the new path, while OpenBinary on
// a number in use throws, even for another file.
TEST_F(DosByteFile, OpeningTheByteFileClosesWhatItHeldFirst) {
  root.Write("picture.bmp", "BMxxxxxx");
  root.Write("other.bin", "12");
  dos.OpenBinary(Dos::kByteFile, "\\PICTURE.BMP");
  // Opening the number itself is refused while it is open; the byte-file call hands it over.
  EXPECT_THROW(dos.OpenBinary(Dos::kByteFile, "\\OTHER.BIN"), DosError);
  dos.OpenByteFile("\\OTHER.BIN");
  // A length of 2 shows that the number now stands for other.bin, not for the 8-byte picture.
  EXPECT_EQ(dos.Length(Dos::kByteFile), 2);
  // The picture is closed: it can go.
  EXPECT_EQ(dos.DeleteFiles("\\PICTURE.BMP"), 1);
  dos.Close(Dos::kByteFile);
  dos.OpenByteFile("\\NEW.TMP");  // nothing open before: it opens all the same
  EXPECT_TRUE(dos.IsOpen(Dos::kByteFile));
}

TEST_F(DosByteFile, AListingScopeStillSeesFilesMadeAndDeletedInIt) {
  // A named object, so the scope lasts to the end of the test; a temporary would end with its own
  // statement.
  const Dos::ListingScope listed(dos);
  // Asked before the file exists, so that anything remembered from this answer would be wrong
  // after the write. The same holds for the delete further down: changes made through this Dos
  // must show at once.
  EXPECT_FALSE(dos.Exists("\\A.TMP"));
  dos.WriteFile("\\A.TMP", std::string_view("a"));
  EXPECT_TRUE(dos.Exists("\\A.TMP"));
  EXPECT_EQ(dos.ReadFile("\\a.tmp").size(), 1u);
  dos.DeleteFiles("\\A.TMP");
  EXPECT_FALSE(dos.Exists("\\A.TMP"));
  EXPECT_THROW(dos.ReadFile("\\A.TMP"), DosError);
}

}  // namespace
}  // namespace velm
