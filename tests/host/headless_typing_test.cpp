// Replayed typing on the headless host: keys wait for room in the BIOS buffer instead of being
// dropped, and a run that times out while the program waits for a key says so.
#include <gtest/gtest.h>

#include <string>

#include "host/headless_host.h"
#include "host/replay.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "support/tone_log.h"

namespace velm {
namespace {

std::vector<ReplayEvent> Events(const std::string& text) {
  std::string error;
  auto events = ParseReplay(text, error);
  EXPECT_TRUE(events.has_value()) << error;
  return events.value_or(std::vector<ReplayEvent>{});
}

class HeadlessTypingTest : public ::testing::Test {
 protected:
  void Start(const std::string& replay, double timeout = 100.0) {
    host_ = std::make_unique<HeadlessHost>(Events(replay), timeout);
    pc_.host = host_.get();
    pc_.mouse.Reset();
  }
  ~HeadlessTypingTest() override { pc_.host = nullptr; }
  // Reads every key in the buffer.
  std::string Drain() {
    std::string keys;
    while (pc_.keyboard.HasKey()) keys += pc_.keyboard.Read();
    return keys;
  }

  Pc pc_;
  std::unique_ptr<HeadlessHost> host_;
};

TEST_F(HeadlessTypingTest, ALongTextWaitsForRoomAndLosesNoKey) {
  const std::string typed = "ECHO in > C:\\INT.TXT";  // 20 keys, the buffer holds 15
  Start("1 text " + typed + "\n1 key Enter\n1 move 80 88\n");
  pc_.WaitUntil(1.0, false);
  pc_.Poll();
  EXPECT_EQ(pc_.keyboard.Count(), Keyboard::kCapacity);
  EXPECT_NE(pc_.mouse.Status().x, 80) << "later events wait behind the typing";
  std::string got = Drain();
  pc_.Poll();
  got += Drain();
  EXPECT_EQ(got, typed + "\r");
  EXPECT_EQ(pc_.mouse.Status().x, 80);
}

// The release of a click belongs to the click's own line, before a text that fills the buffer:
// it is not held behind that text. A press that waits for its release (an icon opened, a window
// picked up) read no key meanwhile, so the run hung until its time limit.
TEST_F(HeadlessTypingTest, AClicksReleaseIsNotHeldBehindALaterText) {
  Start("1 click left 80 88\n1.01 text abcdefghijklmnopqrst\n1.02 move 160 96\n");
  pc_.WaitUntil(1.0, false);
  pc_.Poll();
  EXPECT_EQ(pc_.MouseStatus().buttons, 1);
  pc_.WaitUntil(1.2, false);
  pc_.Poll();
  EXPECT_EQ(pc_.keyboard.Count(), Keyboard::kCapacity);
  EXPECT_EQ(pc_.MouseStatus().buttons, 0) << "the click's release waits behind the text";
  EXPECT_EQ(pc_.mouse.Status().x, 80) << "a later line waits behind the typing";
  std::string got = Drain();
  pc_.Poll();
  got += Drain();
  EXPECT_EQ(got, "abcdefghijklmnopqrst");
  EXPECT_EQ(pc_.mouse.Status().x, 160);
}

// A press held while more keys come than the buffer holds, released on a later line: a program
// that waits for the release (an icon held, a window carried) reads no key meanwhile. The keys
// that do not fit are dropped with a beep, as the buffer drops them, once the release has waited
// behind them for the shortest press; the release then comes, and the lines after it.
TEST_F(HeadlessTypingTest, AReleaseOnALaterLineIsNotHeldForEverBehindTypingNobodyReads) {
  testing::ToneLog heard;
  pc_.speaker.SetSink(&heard);
  Start("1 down left\n1.01 text abcdefghijklmnopqrst\n2 up left\n2 move 160 96\n");
  pc_.WaitUntil(1.5, false);
  ASSERT_EQ(pc_.mouse.Status().buttons, 1);
  int polls = 0;
  while (pc_.MouseStatus().buttons != 0) ASSERT_LT(++polls, 100000) << "the release never came";
  EXPECT_GE(pc_.clock.Elapsed(), 2.0);
  EXPECT_LT(pc_.clock.Elapsed(), 2.1);
  EXPECT_EQ(pc_.mouse.Status().x, 160) << "the line after the release came too";
  EXPECT_EQ(Drain(), "abcdefghijklmno");
  pc_.WaitUntil(pc_.clock.Elapsed() + 2.0, false);
  EXPECT_GE(heard.Count(Speaker::kBeepFrequency), 1) << "the dropped keys beep";
  pc_.speaker.SetSink(nullptr);
}

// A program that reads keys while the button is down gets every key: nothing waits for ever.
TEST_F(HeadlessTypingTest, TypingARunningProgramReadsIsNotDroppedForAPressBehindIt) {
  Start("1 down left\n1.01 text abcdefghijklmnopqrst\n1.011 up left\n");
  std::string got;
  while (pc_.clock.Elapsed() < 1.2) {
    std::string key;
    pc_.ReadKey(key);
    got += key;
  }
  EXPECT_EQ(got, "abcdefghijklmnopqrst");
  // The release came (the press stays owed to a status read, which this program never makes).
  EXPECT_EQ(pc_.mouse.Pointer().buttons, 0);
}

TEST_F(HeadlessTypingTest, AWaitDoesNotSpinOnTypingThatWaitsForRoom) {
  Start("1 text abcdefghijklmnopqrst\n");
  pc_.WaitUntil(1.0, false);
  pc_.Poll();
  ASSERT_EQ(pc_.keyboard.Count(), Keyboard::kCapacity);
  pc_.WaitUntil(5.0, false);  // no key is read here: the clock simply moves on
  EXPECT_GE(pc_.clock.Elapsed(), 5.0);
  EXPECT_EQ(Drain(), "abcdefghijklmno");
  pc_.Poll();
  EXPECT_EQ(Drain(), "pqrst");
}

TEST_F(HeadlessTypingTest, TimeoutWhileWaitingForAKeySaysSo) {
  Start("", 3.0);
  try {
    pc_.SleepSeconds(0);
    FAIL() << "the wait should have reached the limit";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, HeadlessHost::kTimeoutStatus);
    EXPECT_NE(end.report.find("limit of 3 virtual seconds while the shell waited for a key"),
              std::string::npos)
        << end.report;
  }
}

TEST_F(HeadlessTypingTest, TimeoutWhileRunningDoesNotClaimAKeyWait) {
  Start("", 3.0);
  try {
    for (;;) pc_.TimerSeconds();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.report.find("key"), std::string::npos) << end.report;
  }
}

}  // namespace
}  // namespace velm
