// The README's pictures are what their replays make: each docs/pictures/*.replay is run on a
// copy of the shipped drive and every picture it takes must have the pixels of the committed
// one. After a change of what the screen shows, `make pictures` makes them again.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/fixture_drive.h"
#include "support/png_reader.h"
#include "support/read_text.h"

namespace velm::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kShotPrefix[] = "shot docs/pictures/";

fs::path PicturesFolder() {
  return fs::path(VELM_SOURCE_DIR) / "docs" / "pictures";
}

std::vector<fs::path> Files(const std::string& extension) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(PicturesFolder())) {
    if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  return files;
}

// The names of the pictures a replay takes, and the replay with them written to `folder`.
std::vector<std::string> Redirect(std::string& replay, const fs::path& folder) {
  std::vector<std::string> names;
  size_t at = 0;
  while ((at = replay.find(kShotPrefix, at)) != std::string::npos) {
    const size_t name = at + sizeof(kShotPrefix) - 1;
    names.push_back(replay.substr(name, replay.find_first_of("\r\n", name) - name));
    const std::string target = "shot " + folder.string() + "/";
    replay.replace(at, name - at, target);
    at += target.size();
  }
  return names;
}

TEST(ReadmePictures, EveryPictureHasItsReplayAndIsShownInTheReadme) {
  const std::string readme = ReadText(fs::path(VELM_SOURCE_DIR) / "README.md");
  const std::vector<fs::path> pictures = Files(".png");
  EXPECT_GE(pictures.size(), 2u);
  for (const fs::path& picture : pictures) {
    EXPECT_TRUE(fs::exists(fs::path(picture).replace_extension(".replay"))) << picture;
    EXPECT_NE(readme.find("docs/pictures/" + picture.filename().string()), std::string::npos)
        << picture.filename() << " is not in the README";
  }
}

TEST(ReadmePictures, ReplaysMakeTheCommittedPictures) {
  for (const fs::path& replayFile : Files(".replay")) {
    SCOPED_TRACE(replayFile.filename().string());
    FixtureDrive drive;
    drive.CopyShippedRoot();
    const fs::path out = drive.Root() / "pictures";
    fs::create_directories(out);
    std::string replay = ReadText(replayFile);
    const std::vector<std::string> names = Redirect(replay, out);
    ASSERT_FALSE(names.empty()) << "the replay takes no picture in docs/pictures";
    ShellRun run(drive.Root(), replay);
    ASSERT_EQ(run.Run(), 0);
    for (const std::string& name : names) {
      const std::optional<Png> committed = ReadPng(PicturesFolder() / name);
      const std::optional<Png> made = ReadPng(out / name);
      ASSERT_TRUE(committed.has_value()) << name << " is not committed";
      ASSERT_TRUE(made.has_value()) << name << " was not made";
      ASSERT_EQ(committed->width, made->width);
      ASSERT_EQ(committed->height, made->height);
      size_t differing = 0;
      for (size_t i = 0; i < made->rgb.size(); ++i) {
        differing += made->rgb[i] != committed->rgb[i] ? 1 : 0;
      }
      EXPECT_EQ(differing, 0u) << name << " differs from what its replay shows: run make pictures";
    }
  }
}

}  // namespace
}  // namespace velm::testing
