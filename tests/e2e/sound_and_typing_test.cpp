// Sound and typing on the whole shell run headless: every bell is heard (through the WAV file),
// an Escape ends a long foreground sound and closes its window, replayed typing loses no key and
// types characters beyond ASCII as the code page's codes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/state_dump.h"
#include "host/wav_sink.h"
#include "support/case_name.h"
#include "support/fixture_drive.h"
#include "support/scenario_state.h"
#include "support/wav_file.h"

namespace velm::testing {
namespace {

namespace fs = std::filesystem;

// Start-up takes about 12 virtual seconds.
constexpr double kInLoop = 13.0;

std::string At(double t, const std::string& command) {
  return std::to_string(t) + " " + command + "\n";
}

// The bells (800 Hz sounds) that start between `from` and `to` seconds.
std::vector<HeardSound> Bells(const std::vector<HeardSound>& sounds, double from, double to) {
  std::vector<HeardSound> bells;
  for (const HeardSound& s : sounds) {
    if (s.start >= from && s.start < to && std::abs(s.frequency - 800.0) < 5.0) bells.push_back(s);
  }
  return bells;
}

class SoundAndTypingTest : public ::testing::Test {
 protected:
  void Boot(std::vector<std::string> lines) {
    lines.insert(lines.begin(), "rem Velm_file boot");
    drive.WriteLines("system/boot.BAS", lines);
  }
  std::string WavPath() const { return (drive.Root() / "out.wav").string(); }

  FixtureDrive drive;
};

// Clicks that open the desk script five times (with a click on the empty desktop between, which
// hands the focus back to it), then a sixth time: `LaunchFile` refuses it.
std::string FiveScriptsThenASixth(double& refusedAt, const std::string& icon) {
  std::string replay;
  double t = kInLoop;
  for (int i = 0; i < 5; ++i) {
    replay += At(t, "click left " + icon) + At(t + 1, "click left 100 450");
    t += 2;
  }
  refusedAt = t;
  return replay + At(t, "click left " + icon) + At(t + 2, "quit");
}

// `icon` is where the press lands, "X Y".
void ExpectRefusedLaunchRingsTwice(FixtureDrive& drive, const std::string& wavPath,
                                   const std::string& icon) {
  double refusedAt = 0.0;
  ShellRun run(drive.Root(), FiveScriptsThenASixth(refusedAt, icon));
  WavSink wav(wavPath);
  run.pc().speaker.SetSink(&wav);
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.shell().ScriptCount, 5);
  ASSERT_TRUE(wav.Finish(run.pc().clock.Elapsed()));
  run.pc().speaker.SetSink(nullptr);
  const auto sounds = HeardSounds(ReadWavSamples(wavPath), WavSink::kSampleRate);
  const auto bells = Bells(sounds, refusedAt, refusedAt + 1.5);
  ASSERT_EQ(bells.size(), 2u) << "the press's bell and the refusal's";
  EXPECT_LT(bells[0].start - refusedAt, 0.01);
  EXPECT_NEAR(bells[1].start - bells[0].start, Speaker::kBeepSeconds + Speaker::kBellGapSeconds,
              0.002);
  // Every press before it rang once.
  EXPECT_EQ(Bells(sounds, kInLoop, refusedAt).size(), 10u);
}

TEST_F(SoundAndTypingTest, ARefusedSixthScriptRingsTwoBells) {
  drive.WriteStandard();
  drive.WriteLines("desk/A.BAS", {"rem Velm_file a", "newwin 1 300 100 a", "spin", "goto spin"});
  ExpectRefusedLaunchRingsTwice(drive, WavPath(), "45 15");
}

TEST_F(SoundAndTypingTest, ARefusedSixthScriptRingsTwoBellsOnTheShippedDrive) {
  drive.CopyShippedRoot();
  // The shipped desk's second icon is the clock, a script that keeps running.
  ASSERT_TRUE(fs::exists(drive.Root() / "desk" / "clock.BAS"));
  ExpectRefusedLaunchRingsTwice(drive, WavPath(), "45 75");
}

TEST_F(SoundAndTypingTest, ABeepDuringBackgroundMusicRingsAtOnceAndTheMusicGoesOn) {
  drive.WriteStandard();
  Boot({"play ML MB O2 A A A A", "beep", "spin", "goto spin"});
  ShellRun run(drive.Root(), At(kInLoop + 4, "quit"));
  WavSink wav(WavPath());
  run.pc().speaker.SetSink(&wav);
  double beepAt = 0.0;  // when the script's counter passed the "beep" line
  run.SetProbe([&](Pc& pc, Shell& shell) {
    if (beepAt == 0.0 && shell.CurrentSlot > 0 &&
        shell.scripts[static_cast<size_t>(shell.CurrentSlot)].programCounter == 3) {
      beepAt = pc.clock.Elapsed();
    }
  });
  EXPECT_EQ(run.Run(), 0);
  ASSERT_TRUE(wav.Finish(run.pc().clock.Elapsed()));
  run.pc().speaker.SetSink(nullptr);
  ASSERT_GT(beepAt, 0.0);
  const auto sounds = HeardSounds(ReadWavSamples(WavPath()), WavSink::kSampleRate);
  const auto bells = Bells(sounds, 0.0, 1e9);
  ASSERT_EQ(bells.size(), 1u);
  EXPECT_LT(std::abs(bells[0].start - beepAt), 0.01) << "not behind the two seconds of music";
  // Two seconds of 440 Hz in all, before and after the bell.
  double music = 0.0;
  for (const HeardSound& s : sounds) {
    if (std::abs(s.frequency - 440.0) < 2.0) music += s.Seconds();
  }
  EXPECT_NEAR(music, 2.0, 0.01);
  EXPECT_GT(sounds.back().end, bells[0].end) << "the music goes on after the bell";
}

TEST_F(SoundAndTypingTest, EscapeEndsAHalfHourToneAndClosesItsWindow) {
  drive.WriteStandard();
  Boot({"newwin 0 10 10 Tone", "sound 440, 99999", "sound 880, 18", "spin", "goto spin"});
  ShellRun run(drive.Root(), At(kInLoop + 2, "key Escape") + At(kInLoop + 3, "quit"));
  WavSink wav(WavPath());
  run.pc().speaker.SetSink(&wav);
  double openedAt = 0.0;
  double closedAt = 0.0;
  run.SetProbe([&](Pc& pc, Shell& shell) {
    const double now = pc.clock.Elapsed();
    if (openedAt == 0.0 && shell.WindowCount == 1) openedAt = now;
    if (closedAt == 0.0 && openedAt > 0.0 && shell.WindowCount == 0) closedAt = now;
  });
  EXPECT_EQ(run.Run(), 0);
  ASSERT_TRUE(wav.Finish(run.pc().clock.Elapsed()));
  run.pc().speaker.SetSink(nullptr);
  EXPECT_GT(openedAt, 0.0);
  EXPECT_LT(openedAt, kInLoop + 2);
  EXPECT_GT(closedAt, kInLoop + 2);
  EXPECT_LT(closedAt, kInLoop + 2.1) << "the window closed right after the Escape";
  // The tone stopped at the Escape; the statement behind it played nothing.
  const auto sounds = HeardSounds(ReadWavSamples(WavPath()), WavSink::kSampleRate);
  ASSERT_FALSE(sounds.empty());
  EXPECT_NEAR(sounds.back().frequency, 440.0, 1.0);
  EXPECT_NEAR(sounds.back().end, kInLoop + 2, 0.01);
}

TEST_F(SoundAndTypingTest, TheWavFileGrowsAsTheClockMoves) {
  drive.WriteStandard();
  Boot({"sound 440, 32767", "spin", "goto spin"});
  ShellRun run(drive.Root(), At(kInLoop + 5, "quit"));
  WavSink wav(WavPath());
  run.pc().speaker.SetSink(&wav);
  double writtenSeconds = -1.0;
  size_t held = 0;
  run.SetProbe([&](Pc& pc, Shell&) {
    if (writtenSeconds < 0.0 && pc.clock.Elapsed() >= kInLoop + 4) {
      writtenSeconds = static_cast<double>(wav.Written()) / WavSink::kSampleRate;
      held = wav.Held();
    }
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_TRUE(wav.Finish(run.pc().clock.Elapsed()));
  run.pc().speaker.SetSink(nullptr);
  // Within one step of the clock, and only the half-hour tone held.
  EXPECT_NEAR(writtenSeconds, kInLoop + 4, Speaker::kAdvanceSeconds + 0.01);
  EXPECT_LE(held, 1u);
}

TEST_F(SoundAndTypingTest, TheWavFileEndsWhenTheMachineEnds) {
  drive.WriteStandard();
  Boot({"sound 440, 32767", "spin", "goto spin"});
  drive.Write("run.txt", At(14.85, "quit"));
  const std::string command = std::string(VELM_BINARY) + " --root " + drive.Root().string() +
                              " --replay " + (drive.Root() / "run.txt").string() +
                              " --audio wav:" + WavPath() + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const auto samples = ReadWavSamples(WavPath());
  EXPECT_NEAR(static_cast<double>(samples.size()) / WavSink::kSampleRate, 14.85, 0.01);
  ASSERT_FALSE(samples.empty());
  EXPECT_NE(samples.back(), 0) << "the half-hour tone sounds up to the end";
}

TEST_F(SoundAndTypingTest, ReplayedTypingLongerThanTheBufferReachesTheInterpreter) {
  drive.WriteStandard();
  Boot({"shell", "end"});
  ShellRun run(drive.Root(), At(kInLoop, "text ECHO in > C:\\INT.TXT") + At(kInLoop, "key Enter") +
                                 At(kInLoop + 1, "text EXIT") + At(kInLoop + 1, "key Enter") +
                                 At(kInLoop + 3, "quit"));
  EXPECT_EQ(run.Run(), 0);
  std::ifstream in(drive.Root() / "INT.TXT");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line.substr(0, 2), "in");
  EXPECT_EQ(run.shell().ScriptCount, 0) << "the interpreter ended and the script went on";
}

// Whether the screen shows the 8x8 glyph of `code` somewhere in colour `colour` (every pixel of
// the glyph's cell as the glyph has it).
bool ShowsGlyph(const Pc& pc, int code, int colour) {
  for (int y = 0; y + 8 <= pc.vga.Height(); ++y) {
    for (int x = 0; x + 8 <= pc.vga.Width(); ++x) {
      bool same = true;
      for (int r = 0; r < 8 && same; ++r) {
        const uint8_t bits = Vga::RomFontGlyph(code, r);
        for (int b = 0; b < 8 && same; ++b) {
          const bool set = (bits & (0x80 >> b)) != 0;
          same = (pc.vga.ReadPixel(x + b, y + r) == colour) == set;
        }
      }
      if (same) return true;
    }
  }
  return false;
}

// Replayed text in UTF-8 reaches "input" as code page 437 codes, and the window draws their
// glyphs; the euro sign, which the code page lacks, is dropped.
TEST_F(SoundAndTypingTest, TypedCharactersBeyondAsciiAreCodePage437AndDrawn) {
  drive.WriteStandard();
  Boot({"newwin 0,10,10,T", "dim a$", "input \"Name\" a$", "print a$", "idle", "sleep 1",
        "goto idle"});
  ShellRun run(drive.Root(), At(kInLoop, "text Gr\xc3\xbc\xc3\x9f\xe2\x82\xac \xc2\xa3") +
                                 At(kInLoop + 2, "key Enter") + At(kInLoop + 3, "quit"));
  EXPECT_EQ(run.Run(), 0);
  const ScriptSlot& slot = run.shell().scripts[1];
  ASSERT_EQ(slot.strNames[1], "a$");
  EXPECT_EQ(slot.strValues[1], "Gr\x81\xe1 \x9c");
  for (const int code : {0x81, 0xE1, 0x9C}) {
    EXPECT_TRUE(ShowsGlyph(run.pc(), code, 15)) << "no glyph of code " << code;
  }
  // A state dump shows the characters as typed (it showed "Gr\u0081\u00e1 \u009c").
  const std::string state = StateJson(run.shell(), run.pc());
  EXPECT_NE(state.find("\"Gr\xc3\xbc\xc3\x9f \xc2\xa3\""), std::string::npos)
      << state.substr(0, 2000);
}

// The program run headless on the drive with a limit of 20 virtual seconds: what it wrote on
// the terminal, and its exit status.
std::string RunUntilTimeout(const fs::path& root, int& status) {
  const std::string command =
      std::string(VELM_BINARY) + " --headless --timeout 20 --root " + root.string() + " 2>&1";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

// Boot scripts that wait for a key: the interactive interpreter, and "input" in a text window.
class TimeoutWhileWaitingForAKey : public SoundAndTypingTest,
                                   public ::testing::WithParamInterface<std::vector<std::string>> {
};

TEST_P(TimeoutWhileWaitingForAKey, SaysSoInItsMessage) {
  drive.WriteStandard();
  Boot(GetParam());
  int status = 0;
  const std::string out = RunUntilTimeout(drive.Root(), status);
  EXPECT_EQ(status, 124);
  EXPECT_NE(out.find("limit of 20 virtual seconds while the shell waited for a key"),
            std::string::npos)
      << out;
}

INSTANTIATE_TEST_SUITE_P(Scripts, TimeoutWhileWaitingForAKey,
                         ::testing::Values(std::vector<std::string>{"shell", "end"},
                                           std::vector<std::string>{"newwin 0 10 10 Ask", "dim n$",
                                                                    "input \"Name\" n$", "end"}),
                         [](const auto& testCase) {
                           // Named after the script's first line: "shell", "newwin ...".
                           return ::velm::testing::CaseName(testCase.param.front());
                         });

TEST_F(SoundAndTypingTest, ATimeoutWhileAScriptRunsDoesNotClaimAKeyWait) {
  drive.WriteStandard();
  Boot({"spin", "goto spin"});
  int status = 0;
  const std::string out = RunUntilTimeout(drive.Root(), status);
  EXPECT_EQ(status, 124);
  EXPECT_NE(out.find("limit of 20 virtual seconds"), std::string::npos) << out;
  EXPECT_EQ(out.find("waited for a key"), std::string::npos) << out;
}

// An icon held down while 20 keys are typed, released on a later line: the launch waits for the
// release and reads no key, so the five keys that do not fit are dropped with a beep and the
// release comes; the replay goes on to its end instead of waiting for its time limit.
TEST_F(SoundAndTypingTest,
       AnIconHeldWhileMoreKeysComeThanTheBufferHoldsIsReleasedOnTheShippedDrive) {
  drive.CopyShippedRoot();
  const Point icon = DeskIconPoint(drive.Root(), "catch.BAS");
  ASSERT_GE(icon.x, 0);
  const std::string at = std::to_string(icon.x) + " " + std::to_string(icon.y);
  ShellRun run(drive.Root(), At(kInLoop, "move " + at) + At(kInLoop, "down left") +
                                 At(kInLoop + 0.1, "text abcdefghijklmnopqrst") +
                                 At(kInLoop + 1, "up left") + At(kInLoop + 3, "quit"));
  EXPECT_EQ(run.Run(), 0) << run.HostErrors();
  EXPECT_LT(run.pc().clock.Elapsed(), kInLoop + 4);
  EXPECT_EQ(run.shell().ScriptCount, 1) << "the held icon opened once";
}

}  // namespace
}  // namespace velm::testing
