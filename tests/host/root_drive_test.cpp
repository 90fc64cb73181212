// The shipped drive root/: its pictures are exactly what the generators in tools/ make, the
// files have the forms start-up, the picture reader and the script launcher expect, and the
// scripts and texts stay within what velm can load and show.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../tools/icon_pictures.h"
#include "../../tools/picture_formats.h"
#include "../../tools/splash_picture.h"
#include "../../tools/wallpaper_picture.h"
#include "support/temp_folder.h"

namespace velm {
namespace {

namespace fs = std::filesystem;
using tools::Bytes;
using tools::Get16;
using tools::Get32;

fs::path RootDir() {
  return fs::path(VELM_SOURCE_DIR) / "root";
}

// A file that cannot be opened gives an empty result and no error, so callers check the size
// before they index into the bytes.
Bytes ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// ---- the generators ------------------------------------------------------------------------

Bytes SplashFile() {
  // MakeSplashImage fills in the byte count through its reference parameter, so it has to run
  // before the encoder uses the count. The image itself is held in 16-bit words.
  size_t bytes = 0;
  const ImageBuffer image = tools::MakeSplashImage(bytes);
  return tools::EncodeImageFile(image, bytes, tools::kSplashSegment, tools::kSplashOffset);
}
Bytes WallpaperFile() {
  return tools::EncodeBmp4(tools::MakeWallpaper());
}
Bytes ProgramIconFile() {
  return tools::EncodeIco4({tools::MakeProgramIcon()});
}
Bytes FileIconFile() {
  return tools::EncodeIco4({tools::MakeFileIcon()});
}

// Ties a shipped picture to the program that writes it and to the function that makes the same
// bytes inside the test. One program may stand in several rows, as make_icons does, because it
// writes both icons.
struct GeneratedFile {
  const char* name;
  const char* program;
  Bytes (*make)();
};

const GeneratedFile kGenerated[] = {
    {"velm.bsv", "make_splash", SplashFile},
    {"wallpapr.bmp", "make_wallpaper", WallpaperFile},
    {"program.ico", "make_icons", ProgramIconFile},
    {"file.ico", "make_icons", FileIconFile},
};

TEST(RootDriveTest, GeneratorsReproduceTheShippedPictures) {
  testing::TempFolder dir;
  // Each picture is written to a temporary folder and read back, so WriteBytes is tested along
  // with the encoders.
  for (const GeneratedFile& file : kGenerated) {
    SCOPED_TRACE(file.name);
    std::string error;
    const fs::path out = dir.path() / file.name;
    ASSERT_TRUE(tools::WriteBytes(out.string(), file.make(), error)) << error;
    const Bytes shipped = ReadAll(RootDir() / "gfx" / file.name);
    // A missing shipped file reads as empty; stopping here tells that apart from a picture that
    // merely differs.
    ASSERT_FALSE(shipped.empty());
    EXPECT_TRUE(ReadAll(out) == shipped)
        << "root/gfx/" << file.name << " differs from what " << file.program
        << " makes: run it from the checkout's top folder and commit the result";
  }
}

// Wraps a path for the shell so that blanks and most special characters in it stay literal. The
// path must not hold a single quote itself.
std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

TEST(RootDriveTest, GeneratorProgramsWriteIntoTheFolderGiven) {
  // The generator programs are looked for beside the velm binary, so they have to be built into
  // the same folder.
  const fs::path binDir = fs::path(VELM_BINARY).parent_path();
  testing::TempFolder dir;
  for (const GeneratedFile& file : kGenerated) {
    SCOPED_TRACE(file.program);
    const fs::path program = binDir / file.program;
    // The skip leaves the whole test, not just this round of the loop, so the check of the missing
    // folder below is then not run either.
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
    // Only standard output is thrown away; what a failing program writes to standard error still
    // shows in the test log.
    const std::string command = Quoted(program) + " " + Quoted(dir.path()) + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(ReadAll(dir.path() / file.name) == ReadAll(RootDir() / "gfx" / file.name));
  }
  // The nested folder is never created, so the program cannot write there. Its error text is
  // expected and therefore hidden.
  const std::string missing = Quoted(binDir / "make_icons") + " " +
                              Quoted(dir.path() / "no" / "such" / "folder") + " 2>/dev/null";
  EXPECT_NE(std::system(missing.c_str()), 0) << "an unwritable folder must be reported";
}

// ---- the splash picture -------------------------------------------------------------------

TEST(RootDriveTest, SplashIsAnImageFileThatFitsTheBufferAndTheScreen) {
  const Bytes file = ReadAll(RootDir() / "gfx" / "velm.bsv");
  // Eleven bytes are the 7-byte header and the width and height words, the least that the reads
  // below need.
  ASSERT_GE(file.size(), 11u);
  EXPECT_EQ(file[0], tools::kImageFileMark);
  const uint32_t length = Get16(file, 5);
  EXPECT_EQ(length + 7, file.size()) << "the length word counts the bytes behind the header";
  const int width = static_cast<int>(Get16(file, 7));
  const int height = static_cast<int>(Get16(file, 9));
  // The 4 is for the width and height words. Each row takes whole bytes in each of four planes: a
  // width of 100 would need 13 bytes a plane, so 52 a row.
  EXPECT_EQ(length, 4u + static_cast<uint32_t>((width + 7) / 8 * 4 * height))
      << "four planes of whole bytes per row";
  // The buffer is counted in words, so an odd byte count is rounded up.
  EXPECT_LE((length + 1) / 2, tools::kSplashBufferWords);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  EXPECT_LE(tools::kSplashScreenX + width, 640);
  EXPECT_LE(tools::kSplashScreenY + height, 480);

  Vga vga;
  // The mode is set before the size is asked for, as the bytes an image needs depend on the screen
  // mode's planes.
  vga.SetScreenMode(12);
  EXPECT_EQ(vga.ImageBytes(width, height), length) << "the display reads images of this layout";
}

TEST(RootDriveTest, SplashShowsManyColoursAndCapturesBackIdentically) {
  const Bytes file = ReadAll(RootDir() / "gfx" / "velm.bsv");
  ASSERT_GE(file.size(), 11u);
  ImageBuffer image(tools::kSplashBufferWords, 0);
  // Packs the bytes behind the header into words, low byte first: bytes 7 and 8 form word 0, the
  // width, and bytes 9 and 10 form word 1, the height.
  for (size_t i = 7; i < file.size(); ++i) {
    const size_t word = (i - 7) / 2;
    image[word] = static_cast<uint16_t>(image[word] | (file[i] << ((i - 7) % 2 == 0 ? 0 : 8)));
  }
  const int width = image[0];
  const int height = image[1];

  Vga vga;
  vga.SetScreenMode(12);
  // Replace puts the picture's own attributes on the screen, so the pixels read below are those
  // stored in the file.
  ASSERT_TRUE(vga.PutImage(tools::kSplashScreenX, tools::kSplashScreenY, image, PutMode::Replace));
  std::set<int> colours;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      colours.insert(vga.ReadPixel(tools::kSplashScreenX + x, tools::kSplashScreenY + y));
    }
  }
  // The darkening changes attributes 1 to 15 one at a time: each step should show.
  for (int attribute = 1; attribute <= 15; ++attribute) {
    EXPECT_TRUE(colours.count(attribute)) << "attribute " << attribute << " is not used";
  }
  // One pixel left of the top left corner and one diagonally past the bottom right corner must
  // still be background, which shows that the picture stays within its rectangle.
  EXPECT_EQ(vga.ReadPixel(tools::kSplashScreenX - 1, tools::kSplashScreenY), 0);
  EXPECT_EQ(vga.ReadPixel(tools::kSplashScreenX + width, tools::kSplashScreenY + height), 0);

  ImageBuffer again(vga.ImageWords(width, height), 0);
  // The corners are inclusive, hence the minus 1 on the right and at the bottom.
  ASSERT_TRUE(vga.CaptureRect(tools::kSplashScreenX, tools::kSplashScreenY,
                              tools::kSplashScreenX + width - 1, tools::kSplashScreenY + height - 1,
                              again));
  // The same segment and offset as in SplashFile are passed, so that the header can match as well
  // as the pixels.
  const Bytes recaptured = tools::EncodeImageFile(again, vga.ImageBytes(width, height),
                                                  tools::kSplashSegment, tools::kSplashOffset);
  EXPECT_TRUE(recaptured == file);
}

// ---- bitmap and icon files ------------------------------------------------------------------

// The picture reader's rules: 4-bit rows follow the 16 palette entries, bottom row first, two
// pixels a byte with the left one in the high half, rows padded to 4 bytes.
std::vector<int> DecodeRows4(const Bytes& file, size_t rowsAt, int width, int height) {
  std::vector<int> pixels(static_cast<size_t>(width * height), -1);
  // Half bytes are rounded up to bytes, then bytes to a multiple of 4: width 32 gives 16 bytes,
  // and width 33 gives 17, padded to 20.
  const size_t rowBytes = ((static_cast<size_t>(width) + 1) / 2 + 3) & ~size_t{3};
  for (int r = 0; r < height; ++r) {
    // Row r counts from the top while the file starts with the bottom row, so row 0 is the last
    // one stored.
    const size_t row = rowsAt + static_cast<size_t>(height - 1 - r) * rowBytes;
    for (int p = 0; p < width; ++p) {
      const size_t at = row + static_cast<size_t>(p / 2);
      // A file that is too short gives an empty result, which the callers catch by checking the
      // number of pixels.
      if (at >= file.size()) return {};
      pixels[static_cast<size_t>(r * width + p)] = p % 2 == 0 ? file[at] >> 4 : file[at] & 15;
    }
  }
  return pixels;
}

// Compares the 16 palette entries, stored as blue, green, red and a fourth byte that is not
// checked. There is no bounds check here, so the caller must first have made sure that the file
// reaches 64 bytes past at.
void ExpectStandardPalette(const Bytes& file, size_t at) {
  for (size_t i = 0; i < 16; ++i) {
    const uint32_t rgb = tools::kStandardColours[i];
    EXPECT_EQ(file[at + 4 * i], rgb & 0xFF) << "entry " << i;
    EXPECT_EQ(file[at + 4 * i + 1], (rgb >> 8) & 0xFF) << "entry " << i;
    EXPECT_EQ(file[at + 4 * i + 2], (rgb >> 16) & 0xFF) << "entry " << i;
  }
}

TEST(RootDriveTest, WallpaperIsAFourBitBitmapOfTheScreen) {
  const Bytes file = ReadAll(RootDir() / "gfx" / "wallpapr.bmp");
  // File header, info header, palette and 480 rows of 320 bytes make 153718 bytes. This must hold
  // before the fixed offsets below are read, so it is an assertion that ends the test.
  ASSERT_EQ(file.size(), 14u + 40 + 64 + 320 * 480);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Get32(file, 2), file.size());
  EXPECT_EQ(Get32(file, 10), 14u + 40 + 64) << "4-bit rows are read right after the palette";
  EXPECT_EQ(Get32(file, 14), 40u);
  EXPECT_EQ(Get32(file, 18), 640u);
  EXPECT_EQ(Get32(file, 22), 480u) << "positive: bottom-up rows";
  EXPECT_EQ(Get16(file, 26), 1u);
  EXPECT_EQ(Get16(file, 28), 4u);
  EXPECT_EQ(Get32(file, 30), 0u) << "uncompressed";
  EXPECT_EQ(Get32(file, 34), 320u * 480);
  ExpectStandardPalette(file, 54);

  const std::vector<int> pixels = DecodeRows4(file, 118, 640, 480);
  ASSERT_EQ(pixels.size(), 640u * 480);
  std::map<int, int> counts;
  for (int colour : pixels) ++counts[colour];
  // The comparison looks at the counts and not at the map's keys, so this finds the most frequent
  // colour.
  const auto most =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_EQ(most->first, tools::kDesktopColour);
  EXPECT_GE(counts.size(), 4u);
  // Where the first three icon columns stand (x 30 to 390, labels reaching left to x 0) the
  // wallpaper is plain desktop colour, so the icon tiles blend in.
  for (int y = 0; y <= 400; ++y) {
    for (int x = 0; x <= 400; ++x) {
      // An assertion, so that the first wrong pixel ends the test instead of each of the 401 by
      // 401 pixels reporting its own failure.
      ASSERT_EQ(pixels[static_cast<size_t>(y * 640 + x)], tools::kDesktopColour)
          << "at (" << x << ", " << y << ")";
    }
  }
}

struct IconCase {
  const char* name;
};

class IconFileTest : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconFileTest, IsOneOpaqueFourBitImageOf32By32) {
  const Bytes file = ReadAll(RootDir() / "gfx" / GetParam().name);
  // Directory header, one directory entry, info header, palette, 32 rows of 16 pixel bytes and 32
  // mask rows of 4 bytes: 766 bytes in all.
  ASSERT_EQ(file.size(), 6u + 16 + 40 + 64 + 32 * 16 + 32 * 4);
  EXPECT_EQ(Get16(file, 0), 0u) << "the reader tells icons from bitmaps by this word";
  EXPECT_EQ(Get16(file, 2), 1u);
  EXPECT_EQ(Get16(file, 4), 1u);
  EXPECT_EQ(file[6], 32);
  EXPECT_EQ(file[7], 32);
  EXPECT_EQ(file[8], 16);
  EXPECT_EQ(file[9], 0);
  EXPECT_EQ(Get16(file, 10), 1u);
  EXPECT_EQ(Get16(file, 12), 4u);
  const uint32_t size = Get32(file, 14);
  const uint32_t offset = Get32(file, 18);
  // The image follows directly on the 6-byte header and the single 16-byte entry.
  EXPECT_EQ(offset, 22u);
  EXPECT_EQ(offset + size, file.size());
  EXPECT_EQ(Get32(file, offset), 40u);
  EXPECT_EQ(Get32(file, offset + 4), 32u);
  EXPECT_EQ(Get32(file, offset + 8), 64u) << "the stored height counts the image and its mask";
  EXPECT_EQ(Get16(file, offset + 14), 4u);
  EXPECT_EQ(Get32(file, offset + 16), 0u);
  ExpectStandardPalette(file, offset + 40);
  // The mask starts at 22 + 40 + 64 + 512 = 638 and fills the last 128 bytes. A zero bit in it
  // means that the pixel is opaque.
  const size_t maskAt = offset + 40 + 64 + 32 * 16;
  EXPECT_TRUE(std::all_of(file.begin() + static_cast<long>(maskAt), file.end(), [](uint8_t b) {
    return b == 0;
  })) << "velm draws every pixel, so other viewers should too";

  // The height passed is 32, not the stored 64, because the mask rows are not 4-bit pixels.
  const std::vector<int> pixels = DecodeRows4(file, offset + 40 + 64, 32, 32);
  ASSERT_EQ(pixels.size(), 32u * 32);
  const std::set<int> colours(pixels.begin(), pixels.end());
  EXPECT_GE(colours.size(), 4u);
  // A tile of the desktop colour: its corners and its bottom row (next to the label strip,
  // which starts one row below the picture) are plain.
  for (int x = 0; x < 32; ++x) EXPECT_EQ(pixels[static_cast<size_t>(31 * 32 + x)], 3) << x;
  // Pixels 0 and 31 are the top corners; the bottom ones were covered with the bottom row.
  EXPECT_EQ(pixels[0], 3);
  EXPECT_EQ(pixels[31], 3);
}

INSTANTIATE_TEST_SUITE_P(Shipped, IconFileTest,
                         ::testing::Values(IconCase{"program.ico"}, IconCase{"file.ico"}),
                         [](const auto& param) {
                           // Gives the test names "prog" and "file". The dot has to go because
                           // gtest does not accept it in a name, and the first four letters must
                           // stay different between the icons.
                           return std::string(param.param.name).substr(0, 4);
                         });

TEST(RootDriveTest, TheTwoIconsDiffer) {
  EXPECT_FALSE(ReadAll(RootDir() / "gfx" / "program.ico") ==
               ReadAll(RootDir() / "gfx" / "file.ico"));
}

TEST(RootDriveTest, EncodersPadRowsToFourBytes) {
  // 31 pixels need 15.5 bytes, so a row is 16 bytes long and the low half of its last byte is
  // padding.
  tools::IndexedPicture picture(31, 2, 0);
  picture.Set(30, 0, 9);  // last pixel of the top row: high half of its 16th byte
  picture.Set(0, 1, 5);
  const Bytes bmp = tools::EncodeBmp4(picture);
  ASSERT_EQ(bmp.size(), 118u + 2 * 16);
  EXPECT_EQ(bmp[118], 0x50) << "bottom row first";
  // The top row is stored second, at 118 + 16. Pixel 30 is even and so sits in the high half of
  // byte 15, giving 0x90 for colour 9.
  EXPECT_EQ(bmp[118 + 16 + 15], 0x90);

  const Bytes ico = tools::EncodeIco4({picture, picture});
  EXPECT_EQ(Get16(ico, 4), 2u);
  // Mask rows of 31 bits are padded to 4 bytes as well, so one image takes 40 + 64 + 32 + 8 = 144
  // bytes. With two directory entries the first image starts at 38 and the second at 182.
  const uint32_t size = 40 + 64 + 2 * 16 + 2 * 4;
  EXPECT_EQ(Get32(ico, 6 + 8), size);
  EXPECT_EQ(Get32(ico, 6 + 12), 6u + 32);
  EXPECT_EQ(Get32(ico, 22 + 12), 6u + 32 + size);
  EXPECT_EQ(ico.size(), 6u + 32 + 2 * size);
}

// ---- text files ---------------------------------------------------------------------------

struct TextLines {
  std::vector<std::string> lines;
  bool crlf = true;  // every line, the last one too, ends in CR LF; no other CR or LF
};

// Splits a file at CR LF and notes any other line end. A lone CR or LF is dropped without ending
// the line, so "a", LF, "b", CR LF gives the single line "ab" with crlf false. An empty file gives
// no lines and leaves crlf true.
TextLines ReadDosLines(const fs::path& path) {
  const Bytes bytes = ReadAll(path);
  TextLines text;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      text.lines.push_back(line);
      line.clear();
      // Steps over the LF, which would otherwise be taken for a stray one in the next round.
      ++i;
    } else if (bytes[i] == '\r' || bytes[i] == '\n') {
      text.crlf = false;
    } else {
      line.push_back(static_cast<char>(bytes[i]));
    }
  }
  // Text behind the last CR LF is kept as a line, so that the other checks still see it.
  if (!line.empty()) {
    text.crlf = false;
    text.lines.push_back(line);
  }
  return text;
}

TEST(RootDriveTest, ConfigurationHasTenNumberedLines) {
  const TextLines text = ReadDosLines(RootDir() / "velm.ini");
  EXPECT_TRUE(text.crlf);
  std::vector<std::string> numbered = {""};  // index 0 stays empty, as in ConfigLines
  for (const std::string& line : text.lines) {
    // Lines that start with an apostrophe are comments and take no number, but an empty line does
    // take one.
    if (line.empty() || line[0] != '\'') numbered.push_back(line);
  }
  ASSERT_EQ(numbered.size(), 11u) << "ten numbered lines";
  EXPECT_NE(text.lines.back()[0], '\'') << "ends with a numbered line";
  const std::map<int, std::string> expected = {{1, "12"},         {3, "1"}, {4, "wallpapr.bmp"},
                                               {5, "file.ico"},   {6, "1"}, {7, "5"},
                                               {8, "program.ico"}};
  for (const auto& [number, value] : expected) {
    EXPECT_EQ(numbered[static_cast<size_t>(number)], value) << "line " << number;
  }
  for (int picture : {4, 5, 8}) {
    EXPECT_TRUE(fs::is_regular_file(RootDir() / "gfx" / numbered[static_cast<size_t>(picture)]))
        << "line " << picture;
  }
}

// Tokens as the statement reader cuts them: blanks and commas separate.
std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::string token;
  // The added blank ends the last token, and runs of separators give no empty ones: "locate 5, 10"
  // becomes three tokens.
  for (char c : line + " ") {
    if (c == ' ' || c == ',') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token.push_back(c);
    }
  }
  return tokens;
}

std::vector<fs::path> Scripts() {
  std::vector<fs::path> scripts;
  for (const char* folder : {"system", "desk"}) {
    for (const auto& entry : fs::directory_iterator(RootDir() / folder)) {
      // The comparison is case-sensitive, so a file ending in .bas would not be checked as a
      // script.
      if (entry.path().extension() == ".BAS") scripts.push_back(entry.path());
    }
  }
  // A directory is listed in no particular order; sorting keeps the order of the checks the same
  // from run to run.
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

TEST(RootDriveTest, BootAndSaverScriptsAreThere) {
  EXPECT_TRUE(fs::is_regular_file(RootDir() / "system" / "boot.BAS"));
  EXPECT_TRUE(fs::is_regular_file(RootDir() / "system" / "saver.BAS"));
  EXPECT_GE(Scripts().size(), 4u);
}

TEST(RootDriveTest, ScriptsLoadAndRunToAnEndOrALoop) {
  const std::set<std::string> keywords = {
      "'",        "rem",      "dim",        "let",        "if",     "goto",    "end",
      "do",       "loop",     "gosub",      "return",     "for",    "next",    "circle",
      "point",    "pset",     "line",       "wait",       "cls",    "print",   "inkey$",
      "input",    "beep",     "play",       "play.nokia", "sound",  "shell",   "sleep",
      "newwin",   "screen",   "system",     "paint",      "locate", "playwav", "currdrive",
      "currpath", "copyfile", "driveready", "numdrives",  "dir",    "end_if"};
  for (const fs::path& script : Scripts()) {
    SCOPED_TRACE(script.filename().string());
    const TextLines text = ReadDosLines(script);
    EXPECT_TRUE(text.crlf) << "lines end in CR LF";
    ASSERT_FALSE(text.lines.empty());
    EXPECT_LE(text.lines.size(), 60u) << "the launcher keeps 60 lines";
    const std::vector<std::string> marker = Tokens(text.lines[0]);
    ASSERT_GE(marker.size(), 2u);
    EXPECT_TRUE(marker[0] == "rem" || marker[0] == "'") << "the marker line is a comment";
    EXPECT_EQ(marker[1], "Velm_file");

    // The goto targets are collected in a pass of their own, since a label may stand before or
    // after the goto that names it.
    std::set<std::string> targets;
    std::set<std::string> declared;
    for (const std::string& line : text.lines) {
      const std::vector<std::string> tokens = Tokens(line);
      // Only a goto that opens its line counts. A label named solely inside another statement
      // would not be collected and would fail the keyword check below.
      if (tokens.size() >= 2 && tokens[0] == "goto") targets.insert(tokens[1]);
    }
    for (size_t i = 0; i < text.lines.size(); ++i) {
      const std::string& line = text.lines[i];
      SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line);
      ASSERT_FALSE(line.empty()) << "an empty line halts the script";
      const std::vector<std::string> tokens = Tokens(line);
      ASSERT_FALSE(tokens.empty());
      EXPECT_EQ(line, line.substr(line.find_first_not_of(' '))) << "keywords start in column 1";
      // The whole line has to equal the target, so a label with a trailing blank is not
      // recognised.
      if (targets.count(line)) continue;  // a label
      EXPECT_TRUE(keywords.count(tokens[0])) << "unknown keyword " << tokens[0];
      // Names are added in line order, so a dim further down does not cover an earlier use. Only
      // the first name of a dim is taken.
      if (tokens[0] == "dim" && tokens.size() >= 2) declared.insert(tokens[1]);
      if ((tokens[0] == "let" || tokens[0] == "if") && tokens.size() >= 2 &&
          tokens[1].back() == '%') {
        EXPECT_TRUE(declared.count(tokens[1])) << tokens[1] << " is used before its dim";
      }
      if (tokens[0] == "play") {
        // "play" and one blank are five characters, so at least one more must follow.
        EXPECT_GT(line.size(), 5u) << "music after the keyword";
      }
    }
    for (const std::string& label : targets) {
      // The search starts at the second line, because the first is the marker and cannot be a
      // label.
      EXPECT_TRUE(std::find(text.lines.begin() + 1, text.lines.end(), label) != text.lines.end())
          << "no line " << label;
    }
    // A slot keeps the lines of a longer earlier script behind a shorter one, so a script must
    // not run past its own last line.
    const std::vector<std::string> last = Tokens(text.lines.back());
    // The loop above has asserted that each line has a token, so last[0] exists.
    EXPECT_TRUE(last[0] == "end" || last[0] == "goto") << "last line: " << text.lines.back();
  }
}

// DOS names: eight characters, a dot and three at most; no leading dot.
bool IsDosName(const std::string& name) {
  // Without a dot the base is the whole name and the extension is empty. With several dots the
  // name is cut at the first, so "a.b.c" leaves "b.c", which the search for another dot rejects.
  const size_t dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  return !base.empty() && base.size() <= 8 && ext.size() <= 3 &&
         ext.find('.') == std::string::npos && name.find(' ') == std::string::npos;
}

TEST(RootDriveTest, DosNamesAndDeskTextsThatFitTheViewer) {
  int deskFiles = 0;
  for (const char* folder : {"gfx", "system", "desk"}) {
    for (const auto& entry : fs::directory_iterator(RootDir() / folder)) {
      const std::string name = entry.path().filename().string();
      SCOPED_TRACE(std::string(folder) + "/" + name);
      // These folders must be flat: a subfolder fails here.
      EXPECT_TRUE(entry.is_regular_file());
      EXPECT_TRUE(IsDosName(name));
      // Names are checked in all three folders, but only the files in desk are also read as texts
      // for the viewer.
      if (std::string(folder) != "desk") continue;
      ++deskFiles;
      const TextLines text = ReadDosLines(entry.path());
      EXPECT_TRUE(text.crlf);
      EXPECT_LE(text.lines.size(), 41u) << "the viewer shows lines 1 to 41";
      for (const std::string& line : text.lines) {
        EXPECT_LE(line.size(), 56u) << "wider than the viewer's text rows: " << line;
      }
    }
  }
  // The desktop's first icon column holds seven icons.
  EXPECT_GE(deskFiles, 3);
  EXPECT_LE(deskFiles, 7);
}

}  // namespace
}  // namespace velm
