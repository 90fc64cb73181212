// Image files: the 7-byte header and the bytes of a buffer, through DOS and on their own.
#include "platform/image_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "platform/pc.h"
#include "platform/program_end.h"
#include "support/temp_folder.h"

namespace velm {
namespace {

using Bytes = std::vector<uint8_t>;

// The length counts bytes, not words, so it may end inside a word: 5 bytes of three words take the
// first two whole and only the low byte, 0x06, of the third.
TEST(ImageFileTest, EncodingIsTheMarkAddressLengthAndTheBytesLowFirst) {
  const ImageBuffer image = {0x0102, 0x0304, 0x0506};
  EXPECT_EQ(EncodeImageFile(image, 5),
            (Bytes{0xFD, 0, 0, 0, 0, 5, 0, 0x02, 0x01, 0x04, 0x03, 0x06}));
  EXPECT_EQ(EncodeImageFile(image, 0), (Bytes{0xFD, 0, 0, 0, 0, 0, 0}));
  // Bytes asked for past the end of the buffer are zeros.
  EXPECT_EQ(EncodeImageFile(ImageBuffer{0xAABB}, 4),
            (Bytes{0xFD, 0, 0, 0, 0, 4, 0, 0xBB, 0xAA, 0, 0}));
  // 32968 is 0x80C8, above the largest signed 16-bit value, so the length word has to work as
  // unsigned: 0xC8 is stored first, then 0x80.
  const Bytes large = EncodeImageFile(ImageBuffer(16484, 0x1234), 32968);
  EXPECT_EQ(large.size(), 7u + 32968u);
  EXPECT_EQ(large[5], 32968 & 0xFF);
  EXPECT_EQ(large[6], 32968 >> 8);
}

TEST(ImageFileTest, LengthsBeyondTheLengthWordAreRefused) {
  // 40000 words are 80000 bytes, so both lengths lie inside the buffer and only the 16-bit length
  // word separates 65535 from 65536.
  EXPECT_NO_THROW(EncodeImageFile(ImageBuffer(40000), 65535));
  try {
    EncodeImageFile(ImageBuffer(40000), 65536);
    FAIL() << "no error";
  } catch (const DosError& error) {
    EXPECT_STREQ(error.what(), "Overflow");
  }
}

TEST(ImageFileTest, DecodingRoundTripsAndKeepsTheRestOfTheBuffer) {
  // The fixed seed gives the same words on every run, so a failure can be repeated.
  std::mt19937 random(11);
  ImageBuffer image(500);
  for (uint16_t& word : image) word = static_cast<uint16_t>(random());
  for (const size_t bytes : {size_t{0}, size_t{1}, size_t{7}, size_t{1000}}) {
    ImageBuffer loaded(500, 0xCDCD);
    ASSERT_TRUE(DecodeImageFile(EncodeImageFile(image, bytes), loaded)) << bytes;
    for (size_t i = 0; i < loaded.size(); ++i) {
      uint16_t expected = 0xCDCD;
      // With 7 bytes, words 0 to 2 are replaced whole, word 3 takes only its low byte and keeps
      // 0xCD above it, and the words from 4 on keep the filler.
      if (2 * i + 1 < bytes) {
        expected = image[i];
      } else if (2 * i < bytes) {
        expected = static_cast<uint16_t>((0xCD00) | (image[i] & 0xFF));
      }
      ASSERT_EQ(loaded[i], expected) << bytes << " bytes, word " << i;
    }
  }
}

TEST(ImageFileTest, DecodingNeverGrowsTheBuffer) {
  ImageBuffer small = {0, 0};
  // Ten bytes hold five words but the buffer has two: the surplus is dropped, and the decode still
  // counts as a success.
  ASSERT_TRUE(DecodeImageFile(EncodeImageFile(ImageBuffer{1, 2, 3, 4, 5}, 10), small));
  EXPECT_EQ(small, (ImageBuffer{1, 2}));
  ImageBuffer none;
  EXPECT_TRUE(DecodeImageFile(EncodeImageFile(ImageBuffer{1}, 2), none));
  EXPECT_TRUE(none.empty());
}

TEST(ImageFileTest, MalformedFilesAreRefusedAndLeaveTheBufferAlone) {
  const Bytes good = EncodeImageFile(ImageBuffer{0x1111, 0x2222}, 4);
  Bytes wrongMark = good;
  wrongMark[0] = 0xFE;
  Bytes truncated(good.begin(), good.end() - 1);
  Bytes longLength = good;
  longLength[5] = 200;
  // In order: no bytes at all, a header one byte short, a wrong first byte, three data bytes where
  // four are announced, and a length of 200 with four bytes present.
  for (const Bytes& file :
       {Bytes{}, Bytes{0xFD, 0, 0, 0, 0, 0}, wrongMark, truncated, longLength}) {
    ImageBuffer image = {7, 7, 7};
    EXPECT_FALSE(DecodeImageFile(file, image)) << file.size() << " bytes";
    EXPECT_EQ(image, (ImageBuffer{7, 7, 7}));
  }
  // An end-of-file mark after the data is fine.
  Bytes marked = good;
  marked.push_back(0x1A);
  ImageBuffer image(2);
  EXPECT_TRUE(DecodeImageFile(marked, image));
  EXPECT_EQ(image, (ImageBuffer{0x1111, 0x2222}));
}

class PcImageFileTest : public ::testing::Test {
 protected:
  PcImageFileTest() {
    std::filesystem::create_directories(folder / "tmp");
    pc.dos.MapDrive('C', folder);
  }

  // A file that can't be opened gives an empty vector, which the lookup under two spellings relies
  // on.
  Bytes HostBytes(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Members are built in this order and destroyed in reverse: the folder exists before its path is
  // taken, and the machine mapped onto it goes first.
  testing::TempFolder temp;
  std::filesystem::path folder = temp.path();
  Pc pc;
};

TEST_F(PcImageFileTest, AScreenPieceGoesToDiskAndComesBack) {
  pc.SetScreenMode(12);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 321; ++x) pc.vga.DrawPixel(319 + x, y, (x * 7 + y * 3) % 16);
  }
  const std::vector<uint8_t> before = pc.vga.Pixels();
  ImageBuffer image(16484, 0);
  ASSERT_TRUE(pc.vga.CaptureRect(319, 0, 639, 199, image));
  const size_t bytes = pc.vga.ImageBytes(321, 200);
  pc.SaveImageFile("\\tmp\\scr2.tmp", image, bytes);
  // The host file system may be case-sensitive, so either spelling of the name is accepted.
  const Bytes onDisk =
      HostBytes("tmp/SCR2.TMP").empty() ? HostBytes("tmp/scr2.tmp") : HostBytes("tmp/SCR2.TMP");
  EXPECT_EQ(onDisk.size(), 7 + bytes);
  EXPECT_EQ(onDisk, EncodeImageFile(image, bytes));

  // With the screen wiped, the final comparison can hold only if the loaded piece brings the
  // pixels back.
  pc.vga.ClearScreen();
  // Larger than the saved image on purpose: loading must keep the buffer's size.
  ImageBuffer loaded(16901, 0);
  pc.LoadImageFile("\\tmp\\scr2.tmp", loaded);
  EXPECT_EQ(loaded.size(), 16901u);
  ASSERT_TRUE(pc.vga.PutImage(319, 0, loaded, PutMode::Replace));
  EXPECT_EQ(pc.vga.Pixels(), before);
}

TEST_F(PcImageFileTest, AMalformedFileEndsWithBadFileFormat) {
  {
    // The inner block closes the stream, so the text is on disk before the load reads it.
    std::ofstream out(folder / "BAD.BSV", std::ios::binary);
    out << "not an image";
  }
  ImageBuffer image(10, 3);
  try {
    pc.LoadImageFile("\\bad.bsv", image);
    FAIL() << "no error";
  } catch (const DosError& error) {
    EXPECT_STREQ(error.what(), "Bad file format");
  }
  EXPECT_EQ(image, ImageBuffer(10, 3));
  EXPECT_THROW(pc.LoadImageFile("\\missing.bsv", image), DosError);
}

}  // namespace
}  // namespace velm
