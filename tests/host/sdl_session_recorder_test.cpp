// --record: what a live session writes is a replay file the headless runner reads back.
#ifdef VELM_HAVE_SDL

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/replay.h"
#include "host/sdl/session_recorder.h"
#include "platform/devices/keyboard.h"
#include "support/temp_folder.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

// The tests record events through a SessionRecorder into a file in a temporary folder and check
// what reached the disk, mostly by parsing it with ParseReplay. Where a test parses, the recorder
// lives in an inner block, so it is destroyed before the file is read.
class SessionRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = (dir_ / "session.txt").string(); }

  std::string Contents() const {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A parse error fails the test without stopping it and yields an empty list, so callers assert
  // the size before they index.
  std::vector<ReplayEvent> Parsed() const {
    std::string error;
    auto events = ParseReplay(Contents(), error);
    EXPECT_TRUE(events.has_value()) << error << "\n" << Contents();
    return events.value_or(std::vector<ReplayEvent>{});
  }

  // Members are initialised in the order declared: temp_ must stay above dir_, which takes its
  // path.
  testing::TempFolder temp_;
  fs::path dir_ = temp_.path();
  std::string path_;
};

TEST_F(SessionRecorderTest, EventsReadBackAsTheyWereRecorded) {
  {
    SessionRecorder recorder(path_);
    ASSERT_TRUE(recorder.Ok());
    recorder.Move(0.5, 100, 200);
    recorder.Button(0.75, 1, true);
    recorder.Button(0.8, 1, false);
    recorder.Button(1.0, 2, true);
    recorder.Key(1.25, "\x1b");
    recorder.Key(1.5, ExtendedKey(scan::kF12));
    // A space also separates the fields of a line, so this key has to survive being written and
    // split again.
    recorder.Key(1.6, " ");
    recorder.Key(1.7, "#");
    recorder.Key(1.8, "a");
    recorder.Quit(2.0);
  }
  const std::vector<ReplayEvent> events = Parsed();
  ASSERT_EQ(events.size(), 10u);
  EXPECT_EQ(events[0].kind, ReplayKind::Move);
  EXPECT_EQ(events[0].x, 100);
  EXPECT_EQ(events[0].y, 200);
  EXPECT_DOUBLE_EQ(events[0].time, 0.5);
  EXPECT_EQ(events[1].kind, ReplayKind::Down);
  EXPECT_EQ(events[1].button, 1);
  EXPECT_EQ(events[2].kind, ReplayKind::Up);
  EXPECT_EQ(events[3].kind, ReplayKind::Down);
  EXPECT_EQ(events[3].button, 2);
  const std::string keys[] = {"\x1b", ExtendedKey(scan::kF12), " ", "#", "a"};
  // One move and three button events come before the keys, so key i is event 4 + i: F12, at i = 1,
  // is event 5.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(events[4 + i].kind, ReplayKind::Key);
    EXPECT_EQ(events[4 + i].text, keys[i]) << i;
  }
  EXPECT_EQ(events[9].kind, ReplayKind::Quit);
  EXPECT_DOUBLE_EQ(events[9].time, 2.0);
}

TEST_F(SessionRecorderTest, AMoveToWhereThePointerIsIsNotWritten) {
  {
    SessionRecorder recorder(path_);
    recorder.Move(0.1, 320, 240);
    recorder.Move(0.2, 320, 240);
    recorder.Move(0.3, 321, 240);
    recorder.Move(0.4, 321, 240);
    // Only the last position written counts: the moves at 0.2 and 0.4 are dropped, while this
    // return to 320 is kept as the third event.
    recorder.Move(0.5, 320, 240);
  }
  const std::vector<ReplayEvent> events = Parsed();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].x, 321);
  EXPECT_EQ(events[2].x, 320);
}

TEST_F(SessionRecorderTest, TimesNeverGoBackwards) {
  {
    SessionRecorder recorder(path_);
    recorder.Key(1.0, "a");
    recorder.Key(0.9, "b");  // the parser refuses times that go back
  }
  const std::vector<ReplayEvent> events = Parsed();
  ASSERT_EQ(events.size(), 2u);
  // The late key is kept, with its 0.9 raised to the 1.0 of the event before it.
  EXPECT_DOUBLE_EQ(events[1].time, 1.0);
}

TEST_F(SessionRecorderTest, NothingIsWrittenAfterQuit) {
  {
    SessionRecorder recorder(path_);
    recorder.Quit(1.0);
    recorder.Key(2.0, "a");
    recorder.Quit(3.0);
  }
  const std::vector<ReplayEvent> events = Parsed();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, ReplayKind::Quit);
}

TEST_F(SessionRecorderTest, AnUnwritablePathIsReported) {
  // The folder "missing" is never created, so the file cannot be opened; the constructor does not
  // throw, and Ok() tells.
  SessionRecorder recorder((dir_ / "missing" / "session.txt").string());
  EXPECT_FALSE(recorder.Ok());
}

TEST_F(SessionRecorderTest, EachEventIsOnDiskAtOnce) {
  SessionRecorder recorder(path_);
  recorder.Key(0.5, "x");
  // Still open: a session that dies keeps what it recorded.
  EXPECT_NE(Contents().find("0.5 key x"), std::string::npos) << Contents();
}

}  // namespace
}  // namespace velm

#endif  // VELM_HAVE_SDL
