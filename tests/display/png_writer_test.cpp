// Screenshots: a PNG decoded back with libpng equals the rendered frame; the PGM dump holds the
// colour numbers (or the character codes of the text screen).
#include "host/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace velm {
namespace {

// Each test writes into its own temporary folder and then reads the result back by other means:
// libpng for the PNG, raw bytes for the PGM. The reading side shares no code with the writers, so
// a mistake in a writer can't cancel itself out.
class PngWriterTest : public ::testing::Test {
 protected:
  // Binary mode and stream-buffer iterators keep every byte, blanks and line ends included. A file
  // that can't be opened gives an empty vector, which is why the tests assert the size before they
  // index.
  std::vector<uint8_t> FileBytes(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
  }

  // Must stay above folder: members are initialised in declaration order, and folder takes its
  // value from temp.path().
  testing::TempFolder temp;
  std::filesystem::path folder = temp.path();
};

TEST_F(PngWriterTest, APngDecodesToTheRenderedFrame) {
  for (const int mode : {12, 13, 0}) {
    Vga vga;
    vga.SetScreenMode(mode);
    if (mode == 0) {
      vga.PrintText("text screen", true);
    } else {
      for (int c = 0; c < 256; ++c) vga.FillBox(c, c % 7, c + 1, 40, c);
      // The packed number is 1 + 512 + 196608 = 197121. Its three parts differ, so a writer that
      // swapped two channels would fail the comparison below.
      vga.SetPalette(3, 1 + 256 * 2 + 65536 * 3);
    }
    RgbFrame frame;
    vga.Render(frame);
    const std::string path = (folder / ("shot" + std::to_string(mode) + ".png")).string();
    std::string error;
    ASSERT_TRUE(WritePng(path, frame, error)) << error;

    png_image image{};
    // libpng's simplified reader wants a zeroed struct with the version set before the first call.
    // That call fills in width and height; the format has to be chosen next, because
    // PNG_IMAGE_SIZE computes the buffer from all three.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without padding, so pixel i starts at byte 3 * i.
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    ASSERT_EQ(static_cast<int>(image.width), frame.width);
    ASSERT_EQ(static_cast<int>(image.height), frame.height);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
      // Rebuilds red, green and blue as one number: bytes 1, 2, 3 give 0x010203. The frame's
      // pixels must therefore have zero in their top byte.
      const uint32_t decoded =
          static_cast<uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
      ASSERT_EQ(decoded, frame.pixels[i]) << "mode " << mode << " pixel " << i;
    }
  }
}

// The error text is cleared between calls so that each failure has to supply its own message.
TEST_F(PngWriterTest, WritingWhereNoFolderIsFails) {
  Vga vga;
  RgbFrame frame;
  vga.Render(frame);
  std::string error;
  EXPECT_FALSE(WritePng((folder / "no" / "such" / "shot.png").string(), frame, error));
  EXPECT_FALSE(error.empty());
  error.clear();
  // Here the folder exists; it is the frame without pixels that is refused.
  EXPECT_FALSE(WritePng((folder / "empty.png").string(), RgbFrame{}, error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(WritePgm((folder / "no" / "dump.pgm").string(), vga, error));
  EXPECT_FALSE(error.empty());
}

TEST_F(PngWriterTest, PgmHoldsOneColourNumberPerPixel) {
  Vga vga;
  vga.SetScreenMode(13);
  // The first and last pixels of the screen get different numbers, which pins the order of the
  // dump: 200 right after the header, 17 as its very last byte.
  vga.DrawPixel(0, 0, 200);
  vga.DrawPixel(319, 199, 17);
  std::string error;
  ASSERT_TRUE(WritePgm((folder / "dump.pgm").string(), vga, error)) << error;
  const std::vector<uint8_t> bytes = FileBytes("dump.pgm");
  const std::string header = "P5\n320 200\n255\n";
  // 320 * 200 = 64000, one byte a pixel. It is an assert because the lines below index into the
  // bytes.
  ASSERT_EQ(bytes.size(), header.size() + 64000);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(header.size())), header);
  EXPECT_EQ(bytes[header.size()], 200);
  EXPECT_EQ(bytes.back(), 17);
  EXPECT_TRUE(std::equal(vga.Pixels().begin(), vga.Pixels().end(),
                         bytes.begin() + static_cast<long>(header.size())));

  // Same Vga, new mode: the header and size must follow it, 640 * 480 = 307200.
  vga.SetScreenMode(12);
  ASSERT_TRUE(WritePgm((folder / "dump12.pgm").string(), vga, error)) << error;
  EXPECT_EQ(FileBytes("dump12.pgm").size(), std::string("P5\n640 480\n255\n").size() + 307200);
}

TEST_F(PngWriterTest, PgmOfTheTextScreenHoldsTheCharacterCodes) {
  Vga vga;
  vga.SetScreenMode(0);
  vga.PrintText("AB", false);
  std::string error;
  ASSERT_TRUE(WritePgm((folder / "text.pgm").string(), vga, error)) << error;
  const std::vector<uint8_t> bytes = FileBytes("text.pgm");
  const std::string header = "P5\n80 25\n255\n";
  // One byte a character cell: 80 * 25 = 2000.
  ASSERT_EQ(bytes.size(), header.size() + 2000);
  EXPECT_EQ(bytes[header.size()], 'A');
  EXPECT_EQ(bytes[header.size() + 1], 'B');
  // A cell nothing was printed to holds a blank, not a zero byte.
  EXPECT_EQ(bytes[header.size() + 2], ' ');
}

}  // namespace
}  // namespace velm
