// velm in its real window, under an X server of its own (Xvfb), driven by xdotool: the pointer,
// a click and keys reach the shell and its recording, Escape ends it, closing the window ends it
// cleanly, and the recording played headless ends on the same screen as the window did.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/replay.h"
#ifdef VELM_HAVE_SDL
#include "host/sdl/renderer_choice.h"
#endif
#include "support/child_process.h"
#include "support/display_capture.h"
#include "support/fixture_drive.h"
#include "support/hanging_program.h"
#include "support/png_reader.h"
#include "support/read_text.h"
#include "support/window_close.h"

namespace velm::testing {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

int RunToEnd(const std::vector<std::string>& argv, const std::string& display,
             double seconds = 10.0, const std::string& log = "") {
  ChildProcess process(argv, display, log);
  if (!process.Started()) return -1;
  return process.Wait(seconds).value_or(-1);
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#ifdef VELM_HAVE_SDL
    if (OnPath("Xvfb") && OnPath("xdotool")) server_ = new XvfbServer();
#endif
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
#ifndef VELM_HAVE_SDL
    GTEST_SKIP() << "velm is built without SDL2: it has no window";
#endif
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_NE(server_, nullptr);
    ASSERT_FALSE(server_->Display().empty()) << "Xvfb did not start";
    drive_.WriteStandard();
    out_ = drive_.Root().parent_path() / (drive_.Root().filename().string() + "-out");
    fs::create_directories(out_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(out_, ec);
  }

  const std::string& Display() const {
    return ownDisplay_.empty() ? server_->Display() : ownDisplay_;
  }
  int Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return RunToEnd(args, Display());
  }
  // The window of velm once it is shown; "" when none came within the time.
  std::string FindWindow(ChildProcess& velm) {
    const Steady::time_point end = Steady::now() + std::chrono::seconds(10);
    const fs::path ids = out_ / "window-id.txt";
    while (Steady::now() < end) {
      if (velm.Wait(0.0)) return "";
      RunToEnd({"xdotool", "search", "--onlyvisible", "--name", "^velm$"}, Display(), 5.0,
               ids.string());
      std::string text = ReadText(ids);
      if (!text.empty() && text.find('\n') != std::string::npos)
        return text.substr(0, text.find('\n'));
      Sleep(0.05);
    }
    return "";
  }
  std::unique_ptr<ChildProcess> StartVelm(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {VELM_BINARY, "--root", drive_.Root().string(), "--audio",
                                     "none"};
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<ChildProcess>(args, Display(), (out_ / "velm.log").string());
  }
  std::string Log() const {
    return ReadText(out_ / "velm.log");
  }
  // One Escape closes the active window, a second one ends velm, which empties \tmp.
  void EscapeTwiceEndsVelm(ChildProcess& velm) {
    ASSERT_EQ(Xdotool({"key", "Escape"}), 0);
    Sleep(0.5);
    ASSERT_EQ(Xdotool({"key", "Escape"}), 0);
    const std::optional<int> status = velm.Wait(10.0);
    ASSERT_TRUE(status.has_value()) << "velm did not end after the second Escape\n" << Log();
    EXPECT_EQ(*status, 0) << Log();
    EXPECT_TRUE(fs::is_empty(drive_.Root() / "tmp")) << "the shutdown empties \\tmp";
  }
  // velm started with `extra`, its window found and focused, and the start-up's waits cut short
  // with a key.
  void StartFocused(const std::vector<std::string>& extra, std::unique_ptr<ChildProcess>& velm,
                    std::string& window) {
    velm = StartVelm(extra);
    ASSERT_TRUE(velm->Started());
    window = FindWindow(*velm);
    ASSERT_FALSE(window.empty()) << "no window appeared\n" << Log();
    ASSERT_EQ(Xdotool({"windowfocus", "--sync", window}), 0);
    ASSERT_EQ(Xdotool({"key", "space"}), 0);
  }

  static XvfbServer* server_;
  std::string ownDisplay_;  // a test's own X server, which it stops
  FixtureDrive drive_;
  fs::path out_;
};

XvfbServer* WindowTest::server_ = nullptr;

std::vector<ReplayEvent> ReadReplay(const fs::path& path) {
  std::string error;
  auto events = ParseReplay(ReadText(path), error);
  EXPECT_TRUE(events.has_value()) << error << "\n" << ReadText(path);
  return events.value_or(std::vector<ReplayEvent>{});
}

TEST_F(WindowTest, PointerClickAndKeysReachTheShellAndEscapeEndsIt) {
  drive_.Write("tmp/back 1", "x");
  const fs::path record = out_ / "session.txt";
  std::unique_ptr<ChildProcess> velm = StartVelm({"--scale", "1", "--record", record.string()});
  ASSERT_TRUE(velm->Started());
  const std::string window = FindWindow(*velm);
  ASSERT_FALSE(window.empty()) << "no window appeared\n" << Log();
  ASSERT_EQ(Xdotool({"mousemove", "--window", window, "10", "10"}), 0);
  ASSERT_EQ(Xdotool({"windowfocus", "--sync", window}), 0);
  // Escape typed during start-up cuts its waits short; the main loop then ends the shell. The
  // splash fades meanwhile in the graphics mode, 640x480 pixels like the driver's range.
  ASSERT_EQ(Xdotool({"key", "Escape"}), 0);
  // A larger window: scale 2 with borders of 10 and 20 pixels.
  ASSERT_EQ(Xdotool({"windowsize", window, "1300", "1000"}), 0);
  Sleep(1.5);
  ASSERT_EQ(Xdotool({"mousemove", "--window", window, "256", "488"}), 0);  // (123, 234)
  Sleep(0.2);
  ASSERT_EQ(Xdotool({"click", "1"}), 0);
  Sleep(0.2);
  ASSERT_EQ(Xdotool({"mousemove", "--window", window, "652", "266"}), 0);  // (321, 123)
  Sleep(0.2);
  ASSERT_EQ(Xdotool({"click", "3"}), 0);

  const std::optional<int> status = velm->Wait(15.0);
  ASSERT_TRUE(status.has_value()) << "velm did not end after Escape\n" << Log();
  EXPECT_EQ(*status, 0) << Log();
  EXPECT_TRUE(fs::is_empty(drive_.Root() / "tmp")) << "the shutdown empties \\tmp";

  const std::vector<ReplayEvent> events = ReadReplay(record);
  ASSERT_FALSE(events.empty());
  std::vector<std::string> seen;
  for (const ReplayEvent& event : events) {
    ReplayEvent untimed = event;
    untimed.time = 0;
    const std::string line = FormatReplayEvent(untimed);
    if (line == "0 key Escape" || line == "0 move 123 234" || line == "0 move 321 123" ||
        line == "0 down left" || line == "0 up left" || line == "0 down right" ||
        line == "0 up right" || line == "0 quit") {
      seen.push_back(line);
    }
  }
  const std::vector<std::string> expected = {"0 key Escape", "0 move 123 234", "0 down left",
                                             "0 up left",    "0 move 321 123", "0 down right",
                                             "0 up right",   "0 quit"};
  EXPECT_EQ(seen, expected) << ReadText(record);
  EXPECT_EQ(events.back().kind, ReplayKind::Quit);
  for (size_t i = 1; i < events.size(); ++i) EXPECT_GE(events[i].time, events[i - 1].time);
}

TEST_F(WindowTest, ClosedWindowAndItsRecordingPlayedHeadlessEndOnTheSameScreen) {
  const fs::path record = out_ / "session.txt";
  const fs::path windowShot = out_ / "window.png";
  const fs::path headlessShot = out_ / "headless.png";
  drive_.Write("tmp/front 2", "x");
  // Scale 2: the pointer's window positions are halved on the way to the emulated screen.
  std::unique_ptr<ChildProcess> velm =
      StartVelm({"--scale", "2", "--record", record.string(), "--shot", windowShot.string()});
  ASSERT_TRUE(velm->Started());
  const std::string window = FindWindow(*velm);
  ASSERT_FALSE(window.empty()) << "no window appeared\n" << Log();
  ASSERT_EQ(Xdotool({"mousemove", "--window", window, "20", "20"}), 0);
  ASSERT_EQ(Xdotool({"windowfocus", "--sync", window}), 0);
  ASSERT_EQ(Xdotool({"key", "space"}), 0);  // cuts the waits of the start-up short
  Sleep(1.5);
  ASSERT_EQ(Xdotool({"mousemove", "--window", window, "400", "300"}), 0);
  Sleep(0.3);
  ASSERT_EQ(Xdotool({"mousemove", "--window", window, "501", "401"}), 0);
  // The splash fades for 4.5 s; then the desktop is painted and the main loop shows the pointer.
  Sleep(5.5);
  ASSERT_TRUE(AskWindowToClose(Display(), window));  // as the window manager would
  const std::optional<int> status = velm->Wait(10.0);
  ASSERT_TRUE(status.has_value()) << "velm did not end when its window closed\n" << Log();
  EXPECT_EQ(*status, 0) << Log();
  EXPECT_TRUE(fs::is_empty(drive_.Root() / "tmp")) << "closing the window empties \\tmp";

  const std::vector<ReplayEvent> events = ReadReplay(record);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, ReplayKind::Quit);
  bool movedThere = false;
  for (const ReplayEvent& event : events) {
    if (event.kind == ReplayKind::Move && event.x == 250 && event.y == 200) movedThere = true;
  }
  EXPECT_TRUE(movedThere) << ReadText(record);

  const int replayStatus =
      RunToEnd({VELM_BINARY, "--headless", "--replay", record.string(), "--root",
                drive_.Root().string(), "--shot", headlessShot.string()},
               "", 60.0, (out_ / "headless.log").string());
  EXPECT_EQ(replayStatus, 0) << ReadText(out_ / "headless.log");

  const std::optional<Png> shown = ReadPng(windowShot);
  const std::optional<Png> replayed = ReadPng(headlessShot);
  ASSERT_TRUE(shown.has_value()) << "no screenshot of the window\n" << Log();
  ASSERT_TRUE(replayed.has_value()) << "no screenshot of the replay";
  ASSERT_EQ(shown->width, 640);
  ASSERT_EQ(shown->height, 480);
  ASSERT_EQ(replayed->width, shown->width);
  ASSERT_EQ(replayed->height, shown->height);
  // The desktop, and the pointer drawn by the emulated driver where the host's pointer was:
  // its tip black, white inside.
  const uint32_t desktop = shown->At(600, 50);
  EXPECT_NE(desktop, 0u);
  EXPECT_EQ(shown->At(250, 200), 0u);
  EXPECT_EQ(shown->At(251, 202), 0xFFFFFFu);
  EXPECT_EQ(shown->At(249, 200), desktop);
  EXPECT_EQ(replayed->At(250, 200), 0u);
  EXPECT_EQ(replayed->At(251, 202), 0xFFFFFFu);
  int differing = 0;
  for (int y = 0; y < shown->height; ++y) {
    for (int x = 0; x < shown->width; ++x) {
      if (shown->At(x, y) != replayed->At(x, y)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "the replay ended on another screen";
}

// A sound device that cannot be opened: one line says velm goes on without sound, and what
// the sound libraries print while they look stays off the terminal.
TEST_F(WindowTest, WithoutASoundDeviceOneLineSaysVelmRunsSilent) {
  ChildProcess velm(
      {"/usr/bin/env", "SDL_AUDIODRIVER=alsa", "AUDIODEV=velm-no-such-device", VELM_BINARY,
       "--root", drive_.Root().string(), "--audio", "sdl", "--scale", "1"},
      Display(), (out_ / "velm.log").string());
  ASSERT_TRUE(velm.Started());
  const std::string window = FindWindow(velm);
  ASSERT_FALSE(window.empty()) << "no window appeared\n" << Log();
  ASSERT_TRUE(AskWindowToClose(Display(), window));
  const std::optional<int> status = velm.Wait(10.0);
  ASSERT_TRUE(status.has_value()) << Log();
  EXPECT_EQ(*status, 0) << Log();
  // Besides that line only the text screen the program leaves ("initialization....").
  const std::string log = Log();
  std::istringstream lines(log);
  std::vector<std::string> others;
  int soundLines = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("velm: no sound device (") && line.ends_with("); velm runs silent")) {
      ++soundLines;
    } else if (line != "initialization....") {
      others.push_back(line);
    }
  }
  EXPECT_EQ(soundLines, 1) << log;
  EXPECT_TRUE(others.empty()) << log;
}

// On a host without a GPU SDL's accelerated renderer would only rasterise in software, with a
// GL driver of some 100 MB and a thread a core: the window uses SDL's software renderer and
// loads no GL driver.
TEST_F(WindowTest, WithoutAGpuTheWindowLoadsNoGlDriver) {
#ifdef VELM_HAVE_SDL
  if (HostHasGpu()) GTEST_SKIP() << "this host has a GPU";
#endif
  std::unique_ptr<ChildProcess> velm = StartVelm({"--scale", "1"});
  ASSERT_TRUE(velm->Started());
  ASSERT_FALSE(FindWindow(*velm).empty()) << "no window appeared\n" << Log();
  Sleep(0.5);  // the first frames are shown
  const std::string maps = ReadText("/proc/" + std::to_string(velm->Pid()) + "/maps");
  velm->Stop();
  ASSERT_FALSE(maps.empty());
  EXPECT_EQ(maps.find("_dri.so"), std::string::npos);
  EXPECT_EQ(maps.find("libGLX_mesa"), std::string::npos);
}

TEST_F(WindowTest, TraceOfAWindowRunOnTheRealClock) {
  drive_.WriteLines("system/boot.BAS",
                    {"rem Velm_file boot", "newwin 0,10,10,Traced", "print \"hi\"", "system"});
  const fs::path trace = out_ / "trace.log";
  std::unique_ptr<ChildProcess> velm;
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartFocused({"--scale", "1", "--trace", trace.string()}, velm, window));
  // The boot script ends the shell itself with "system".
  const std::optional<int> status = velm->Wait(30.0);
  ASSERT_TRUE(status.has_value()) << "velm did not end with its boot script\n" << Log();
  EXPECT_EQ(*status, 0) << Log();
  const std::string text = ReadText(trace);
  size_t at = 0;
  for (const char* entry :
       {"launch C:\\system\\boot.BAS\n", "slot 1 line  1: newwin 0,10,10,Traced\n",
        "open window 1 kind 0 at (10,10) for slot 1: Traced\n", "slot 1 line  3: system\n",
        "end, exit status 0\n"}) {
    const size_t found = text.find(entry, at);
    ASSERT_NE(found, std::string::npos) << entry << " in order in\n" << text;
    at = found;
  }
}

// On the shipped drive, in the real window: a boot-script window whose second tone waits behind a
// half-hour one closes with one Escape, and a second Escape ends the shell.
TEST_F(WindowTest, EscapeEndsAHalfHourToneAndClosesItsWindowOnTheShippedDrive) {
  drive_.CopyShippedRoot();
  drive_.WriteLines("system/boot.BAS", {"rem Velm_file boot", "newwin 0,100,100,Tone",
                                        "sound 440,32767", "sound 880,10", "end"});
  const fs::path trace = out_ / "trace.log";
  std::unique_ptr<ChildProcess> velm;
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartFocused({"--scale", "1", "--trace", trace.string()}, velm, window));
  // The trace reaches its file at the end: give the start-up and the first tone time enough.
  Sleep(6.0);
  ASSERT_NO_FATAL_FAILURE(EscapeTwiceEndsVelm(*velm));
  const std::string text = ReadText(trace);
  const size_t waiting = text.find("slot 1 line  3: sound 880,10\n");
  ASSERT_NE(waiting, std::string::npos) << "the second tone never waited\n" << text;
  EXPECT_NE(text.find("close window 1 of slot 1\n", waiting), std::string::npos) << text;
  EXPECT_EQ(text.find("slot 1 line  4: end\n"), std::string::npos)
      << "the Escape ended the wait, not the tone\n"
      << text;
}

// Clicks of no duration from xdotool on a script icon: each one launches the script once, and so
// does each double click (its second press comes during the wait after the first).
TEST_F(WindowTest, TenClicksLaunchTenTimesAndThreeDoubleClicksThreeTimes) {
  drive_.WriteLines("desk/C.BAS", {"rem Velm_file", "shell \"echo hit>>\\hits.txt\"", "end"});
  const fs::path hits = drive_.Root() / "HITS.TXT";
  const auto launches = [&hits] {
    const std::string text = ReadText(hits);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  };
  // Waits, at most `seconds`, until the count reaches `count`.
  const auto awaitLaunches = [&launches](int count, double seconds = 5.0) {
    const Steady::time_point end = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                                       std::chrono::duration<double>(seconds));
    while (launches() < count && Steady::now() < end) Sleep(0.02);
    return launches();
  };
  std::unique_ptr<ChildProcess> velm = StartVelm({"--scale", "1"});
  ASSERT_TRUE(velm->Started());
  const std::string window = FindWindow(*velm);
  ASSERT_FALSE(window.empty()) << "no window appeared\n" << Log();
  ASSERT_EQ(Xdotool({"windowfocus", "--sync", window}), 0);
  ASSERT_EQ(Xdotool({"key", "space"}), 0);  // cuts the waits of the start-up short
  ASSERT_EQ(Xdotool({"mousemove", "--window", window, "45", "15"}), 0);
  // The desktop answers once the splash has faded (4.5 s): click until a first launch comes.
  Sleep(4.0);
  const Steady::time_point ready = Steady::now() + std::chrono::seconds(30);
  while (launches() == 0 && Steady::now() < ready) {
    ASSERT_EQ(Xdotool({"click", "1"}), 0);
    awaitLaunches(1, 3.0);
  }
  ASSERT_GT(launches(), 0) << "the desktop never answered\n" << Log();
  Sleep(0.5);
  const int base = launches();
  for (int i = 1; i <= 10; ++i) {
    ASSERT_EQ(Xdotool({"click", "1"}), 0);
    ASSERT_EQ(awaitLaunches(base + i), base + i) << "click " << i << "\n" << Log();
    Sleep(0.1);  // the script ends
  }
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}), 0);
    ASSERT_EQ(awaitLaunches(base + 10 + i), base + 10 + i) << "double click " << i << "\n" << Log();
    Sleep(0.3);  // a second launch would have come with the script run already
    EXPECT_EQ(launches(), base + 10 + i) << "a double click launched twice";
  }
  ASSERT_EQ(Xdotool({"key", "Escape"}), 0);
  const std::optional<int> status = velm->Wait(15.0);
  ASSERT_TRUE(status.has_value()) << "velm did not end after Escape\n" << Log();
  EXPECT_EQ(*status, 0) << Log();
}

// On the shipped drive: a press held on the clock's icon opens it once (the launches come in the
// trace before its limit, which the clock's "sleep" fills); its window, picked up by the title
// bar, is put down by a click of no duration, after which Escape closes it and a second one ends
// velm. A drag that missed the click would still hold the shell, with both Escapes waiting.
TEST_F(WindowTest, AHeldIconOpensOnceAndAShortClickPutsADraggedWindowDown) {
  drive_.CopyShippedRoot();
  const fs::path trace = out_ / "trace.log";
  std::unique_ptr<ChildProcess> velm;
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartFocused({"--scale", "1", "--trace", trace.string()}, velm, window));
  Sleep(6.0);  // the splash has faded, the boot tune played
  ASSERT_EQ(Xdotool({"mousemove", "--window", window, "45", "75"}), 0);
  ASSERT_EQ(Xdotool({"mousedown", "1"}), 0);
  Sleep(1.5);
  ASSERT_EQ(Xdotool({"mouseup", "1"}), 0);
  Sleep(1.0);  // the clock opens its window at (200, 140)
  ASSERT_EQ(Xdotool({"mousemove", "--window", window, "300", "150"}), 0);
  ASSERT_EQ(Xdotool({"click", "1"}), 0);  // picks it up
  Sleep(0.5);
  ASSERT_EQ(Xdotool({"mousemove", "--window", window, "340", "190"}), 0);
  Sleep(0.7);
  ASSERT_EQ(Xdotool({"click", "1"}), 0);  // puts it down
  Sleep(1.0);
  ASSERT_NO_FATAL_FAILURE(EscapeTwiceEndsVelm(*velm));
  const std::string text = ReadText(trace);
  size_t launches = 0;
  for (size_t at = text.find("CLOCK.BAS"); at != std::string::npos;
       at = text.find("CLOCK.BAS", at + 1)) {
    if (text.rfind("launch ", at) != std::string::npos &&
        text.rfind('\n', at) < text.rfind("launch ", at)) {
      ++launches;
    }
  }
  EXPECT_EQ(launches, 1u) << text.substr(0, 4000);
}

// A run-time error (an empty velm.ini) ends velm with a report: the window keeps showing it, a
// modifier alone does not dismiss it, any other key ends velm with the error's exit status.
TEST_F(WindowTest, ARunTimeErrorStaysInTheWindowUntilAKey) {
  drive_.Write("velm.ini", "");
  const fs::path shot = out_ / "end.png";
  std::unique_ptr<ChildProcess> velm;
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartFocused({"--scale", "1", "--shot", shot.string()}, velm, window));
  const Steady::time_point end = Steady::now() + std::chrono::seconds(15);
  while (Log().find("Input past end of file") == std::string::npos && Steady::now() < end)
    Sleep(0.05);
  ASSERT_NE(Log().find("velm: reading C:\\velm.ini: Input past end of file"), std::string::npos)
      << Log();
  Sleep(1.0);
  EXPECT_FALSE(velm->Wait(0.0).has_value()) << "the window closed with the report\n" << Log();
  EXPECT_FALSE(FindWindow(*velm).empty()) << "the window is gone\n" << Log();
  ASSERT_EQ(Xdotool({"key", "shift"}), 0);
  EXPECT_FALSE(velm->Wait(0.5).has_value()) << "Shift alone dismissed the report";
  ASSERT_EQ(Xdotool({"key", "a"}), 0);
  const std::optional<int> status = velm->Wait(10.0);
  ASSERT_TRUE(status.has_value()) << "a key did not end velm\n" << Log();
  EXPECT_EQ(*status, 1) << Log();
  // The screen it showed: the report in the first text row, white on black.
  const std::optional<Png> png = ReadPng(shot);
  ASSERT_TRUE(png.has_value()) << Log();
  int lit = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 200; ++x) lit += png->At(x, y) != 0u ? 1 : 0;
  }
  EXPECT_GT(lit, 100) << "no report on the screen";
}

// A signal while the window holds a report ends velm as a signal ends it at any other time:
// with the signal's status and its line, not the report's status.
TEST_F(WindowTest, ASignalWhileTheReportIsHeldEndsVelmWithTheSignalsStatus) {
  drive_.Write("velm.ini", "");
  std::unique_ptr<ChildProcess> velm = StartVelm({"--scale", "1"});
  ASSERT_TRUE(velm->Started());
  const Steady::time_point end = Steady::now() + std::chrono::seconds(15);
  while (Log().find("Input past end of file") == std::string::npos && Steady::now() < end)
    Sleep(0.05);
  ASSERT_NE(Log().find("Input past end of file"), std::string::npos) << Log();
  EXPECT_FALSE(velm->Wait(0.3).has_value()) << "the window closed with the report\n" << Log();
  velm->Signal(SIGTERM);
  const std::optional<int> status = velm->Wait(10.0);
  ASSERT_TRUE(status.has_value()) << "the signal did not end velm\n" << Log();
  EXPECT_EQ(*status, 143) << Log();
  EXPECT_NE(Log().find("\nvelm: ended by SIGTERM\n"), std::string::npos) << Log();
}

// Keys typed into TYPE CON from a script's "shell" reach the PC as code page 437 codes, and F6 or
// Ctrl+Z (then Enter) ends the typed file, as at the old PC's prompt; the script goes on.
TEST_F(WindowTest, F6OrCtrlZEndsATypedConFileAndKeysBeyondAsciiArriveInCodePage437) {
  drive_.WriteLines("system/boot.BAS", {"rem Velm_file boot", "shell \"TYPE CON>\\one.txt\"",
                                        "shell \"TYPE CON>\\two.txt\"", "system"});
  std::unique_ptr<ChildProcess> velm;
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartFocused({"--scale", "1"}, velm, window));
  for (const auto& [file, end] : {std::pair{"ONE.TXT", "F6"}, std::pair{"TWO.TXT", "ctrl+z"}}) {
    SCOPED_TRACE(end);
    // The redirection makes the file as TYPE starts reading.
    const Steady::time_point limit = Steady::now() + std::chrono::seconds(20);
    while (!fs::exists(drive_.Root() / file) && Steady::now() < limit && !velm->Wait(0.0))
      Sleep(0.05);
    ASSERT_TRUE(fs::exists(drive_.Root() / file)) << Log();
    Sleep(0.3);
    ASSERT_EQ(Xdotool({"type", "--delay", "100",
                       "a\xc3\xab\xc3\xa9\xc3\x9f\xc2\xa3\xe2\x82\xac"
                       "z"}),
              0);
    ASSERT_EQ(Xdotool({"key", "Return", end, "Return"}), 0);
  }
  const std::optional<int> status = velm->Wait(15.0);
  ASSERT_TRUE(status.has_value()) << "TYPE CON did not end\n" << Log();
  EXPECT_EQ(*status, 0) << Log();
  // a, e diaeresis, e acute, sharp s, pound; the euro is not in the code page.
  EXPECT_EQ(ReadText(drive_.Root() / "ONE.TXT"), "a\x89\x82\xe1\x9cz\r\n");
  EXPECT_EQ(ReadText(drive_.Root() / "TWO.TXT"), "a\x89\x82\xe1\x9cz\r\n");
}

// --scale 3 does not fit the 1600x1200 screen: velm says so and takes scale 2; its window has
// velm's own icon.
TEST_F(WindowTest, ATooLargeScaleGivesTheLargestThatFitsAndTheWindowHasVelmsIcon) {
  std::unique_ptr<ChildProcess> velm;
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartFocused({"--scale", "3"}, velm, window));
  const auto query = [&](const std::vector<std::string>& command) {
    const fs::path answer = out_ / "answer.txt";
    EXPECT_EQ(RunToEnd(command, Display(), 5.0, answer.string()), 0);
    return ReadText(answer);
  };
  const auto size = [&] {
    const std::string info = query({"xwininfo", "-id", window});
    const auto field = [&info](const std::string& name) {
      const size_t at = info.find(name + ": ");
      return at == std::string::npos ? -1 : std::stoi(info.substr(at + name.size() + 2));
    };
    return std::to_string(field("Width")) + "x" + std::to_string(field("Height"));
  };
  EXPECT_NE(Log().find("velm: --scale 3 does not fit the screen (1600x1200 usable); using "
                       "--scale 2\n"),
            std::string::npos)
      << Log();
  EXPECT_EQ(size(), "1280x960");
  EXPECT_NE(query({"xprop", "-id", window, "_NET_WM_ICON"}).find("Icon (32 x 32)"),
            std::string::npos);
  ASSERT_TRUE(AskWindowToClose(Display(), window));
  const std::optional<int> status = velm->Wait(10.0);
  ASSERT_TRUE(status.has_value()) << Log();
  EXPECT_EQ(*status, 0) << Log();
}

// The whole X screen once `ready` holds for it and it has stopped changing (two captures 0.5 s
// apart alike), at most `seconds` later; nullopt when it cannot be read.
template <typename Ready>
std::optional<Png> SettledScreen(const std::string& display, Ready&& ready, double seconds = 10.0) {
  const Steady::time_point end = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                                     std::chrono::duration<double>(seconds));
  std::optional<Png> last = CaptureDisplay(display);
  while (last.has_value() && Steady::now() < end) {
    Sleep(0.5);
    std::optional<Png> next = CaptureDisplay(display);
    if (!next.has_value()) return std::nullopt;
    const bool same = next->rgb == last->rgb;
    last = std::move(next);
    if (same && ready(*last)) break;
  }
  return last;
}

// Pixels where `screen` does not show `picture` at `scale` with its top left at (left, top). With
// `blackAround`, every other pixel of the screen must be black too.
int Mismatches(const Png& screen, const Png& picture, int scale, int left, int top,
               bool blackAround) {
  int wrong = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const int px = (x - left) / scale;
      const int py = (y - top) / scale;
      const bool inside = x >= left && y >= top && px < picture.width && py < picture.height;
      if (inside) {
        wrong += screen.At(x, y) != picture.At(px, py) ? 1 : 0;
      } else if (blackAround) {
        wrong += screen.At(x, y) != 0u ? 1 : 0;
      }
    }
  }
  return wrong;
}

// The wrong pixels `count` finds on the X screen, looked at until there are none or `seconds`
// have passed (the window and the X server take a moment): the last count, -1 when the screen
// cannot be read.
template <typename Count>
int WrongPixelsWithin(const std::string& display, Count&& count, double seconds = 5.0) {
  const Steady::time_point end = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                                     std::chrono::duration<double>(seconds));
  int wrong = -1;
  do {
    const std::optional<Png> shown = CaptureDisplay(display);
    if (!shown.has_value()) return -1;
    wrong = count(*shown);
    if (wrong == 0) break;
    Sleep(0.1);
  } while (Steady::now() < end);
  return wrong;
}

// The 640x480 picture `screen` shows at `scale` from (left, top).
Png PictureIn(const Png& screen, int scale, int left, int top) {
  Png picture;
  picture.width = 640;
  picture.height = 480;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t pixel = screen.At(left + x * scale, top + y * scale);
      picture.rgb.push_back(static_cast<uint8_t>(pixel >> 16));
      picture.rgb.push_back(static_cast<uint8_t>(pixel >> 8));
      picture.rgb.push_back(static_cast<uint8_t>(pixel));
    }
  }
  return picture;
}

// Alt+Enter on an X server without a window manager (as the test's is): full screen fills the
// 1600x1200 screen with the desktop at scale 2 in black borders, and the window comes back where
// it was, showing the same picture as before, after on, off and after on, off, on, off; started
// with --fullscreen too. The host pointer stays on the screen's centre, which is the picture's
// centre in both layouts. (Two start-ups with the splash's wait each.)
TEST_F(WindowTest, AltEnterFillsTheScreenAndTheWindowComesBackUnshifted) {
  drive_.WriteLines("desk/A.BAS", {"rem Velm_file", "end"});
  drive_.WriteLines("desk/B.BAS", {"rem Velm_file", "end"});
  for (const bool startFull : {false, true}) {
    SCOPED_TRACE(startFull ? "started with --fullscreen" : "started in the window");
    std::vector<std::string> options = {"--scale", "1"};
    if (startFull) options.push_back("--fullscreen");
    std::unique_ptr<ChildProcess> velm;
    std::string window;
    ASSERT_NO_FATAL_FAILURE(StartFocused(options, velm, window));
    Sleep(6.0);  // the splash has faded and the desktop is painted
    ASSERT_EQ(Xdotool({"mousemove", "790", "590"}), 0);
    Sleep(0.2);
    ASSERT_EQ(Xdotool({"mousemove", "800", "600"}), 0);
    // The emulated pointer's tip (black, white inside) on the screen's centre.
    const std::optional<Png> first = SettledScreen(Display(), [&](const Png& screen) {
      return screen.At(800, 600) == 0u &&
             screen.At(startFull ? 802 : 801, startFull ? 604 : 602) == 0xFFFFFFu;
    });
    ASSERT_TRUE(first.has_value()) << "the screen cannot be read";
    ASSERT_EQ(first->width, 1600);
    ASSERT_EQ(first->height, 1200);
    // The window of scale 1 in the screen's centre; full screen at scale 2.
    const Png picture = startFull ? PictureIn(*first, 2, 160, 120) : PictureIn(*first, 1, 480, 360);
    ASSERT_NE(picture.At(600, 50), 0u) << "no desktop shown";
    ASSERT_EQ(picture.At(320, 240), 0u) << "no pointer on the picture's centre";
    // Wrong pixels in full screen or in the window (and, with `before`, against that whole
    // screen).
    const auto wrongPixels = [&](bool full, const Png* before) {
      return WrongPixelsWithin(Display(), [&](const Png& shown) {
        int wrong = full ? Mismatches(shown, picture, 2, 160, 120, true)
                         : Mismatches(shown, picture, 1, 480, 360, false);
        if (before != nullptr) wrong += Mismatches(shown, *before, 1, 0, 0, false);
        return wrong;
      });
    };
    EXPECT_EQ(wrongPixels(startFull, nullptr), 0) << "at the start";
    bool full = startFull;
    for (int toggle = 1; toggle <= 6; ++toggle) {
      ASSERT_EQ(Xdotool({"key", "alt+Return"}), 0);
      full = !full;
      // Back in the window the whole screen is as it was before the first toggle.
      const Png* before = !startFull && !full ? &*first : nullptr;
      EXPECT_EQ(wrongPixels(full, before), 0) << "after Alt+Enter " << toggle;
    }
    ASSERT_FALSE(velm->Wait(0.0).has_value()) << Log();
    ASSERT_TRUE(AskWindowToClose(Display(), window));
    const std::optional<int> status = velm->Wait(10.0);
    ASSERT_TRUE(status.has_value()) << Log();
    EXPECT_EQ(*status, 0) << Log();
  }
}

// While scripts count as fast as the window runs them, a click of no duration, a key and a
// signal still reach the shell: the boot script counts without a window, a click on an icon
// launches a second counting script with its window, Escape closes that window (the screen is
// as before the click), and SIGTERM while the boot script counts again ends velm as its
// shutdown does.
TEST_F(WindowTest, AClickAKeyAndASignalArriveWhileScriptsCountFlatOut) {
  drive_.WriteLines("system/boot.BAS",
                    {"rem Velm_file boot", "dim n%", "top", "let n% inc 1", "goto top"});
  drive_.WriteLines("desk/C.BAS",
                    {"rem Velm_file", "newwin 0,100,100,Second", "shell \"echo in>\\in.txt\"",
                     "dim k%", "top", "let k% inc 1", "goto top"});
  std::unique_ptr<ChildProcess> velm;
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartFocused({"--scale", "1"}, velm, window));
  ASSERT_EQ(Xdotool({"mousemove", "--window", window, "45", "15"}), 0);
  Sleep(6.0);  // the splash has faded: the boot script counts on the desktop
  const std::optional<Png> before = SettledScreen(Display(), [](const Png&) { return true; });
  ASSERT_TRUE(before.has_value()) << "the screen cannot be read";
  ASSERT_EQ(Xdotool({"click", "1"}), 0);
  const Steady::time_point end = Steady::now() + std::chrono::seconds(5);
  while (!fs::exists(drive_.Root() / "IN.TXT") && Steady::now() < end) Sleep(0.05);
  ASSERT_TRUE(fs::exists(drive_.Root() / "IN.TXT")) << "the click was lost\n" << Log();
  EXPECT_EQ(WrongPixelsWithin(Display(),
                              [&](const Png& shown) {
                                return Mismatches(shown, *before, 1, 0, 0, false) == 0 ? 1 : 0;
                              }),
            0)
      << "no window opened";
  Sleep(0.5);  // the second script counts in its window
  ASSERT_EQ(Xdotool({"key", "Escape"}), 0);
  EXPECT_EQ(
      WrongPixelsWithin(
          Display(), [&](const Png& shown) { return Mismatches(shown, *before, 1, 0, 0, false); }),
      0)
      << "the Escape did not close the counting script's window";
  Sleep(0.3);
  ASSERT_FALSE(velm->Wait(0.0).has_value()) << "velm ended\n" << Log();
  velm->Signal(SIGTERM);
  const std::optional<int> status = velm->Wait(10.0);
  ASSERT_TRUE(status.has_value()) << "SIGTERM did not end velm\n" << Log();
  EXPECT_EQ(*status, 128 + SIGTERM) << Log();
  EXPECT_TRUE(fs::is_empty(drive_.Root() / "tmp")) << Log();
  EXPECT_NE(Log().find("velm: ended by SIGTERM"), std::string::npos) << Log();
}

TEST(WindowlessTest, WithoutADisplayVelmNamesHeadless) {
#ifndef VELM_HAVE_SDL
  GTEST_SKIP() << "velm is built without SDL2: it has no window";
#endif
  FixtureDrive drive;
  drive.WriteStandard();
  const fs::path log = drive.Root().parent_path() / (drive.Root().filename().string() + ".log");
  ChildProcess velm({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                     "SDL_VIDEODRIVER", VELM_BINARY, "--root", drive.Root().string()},
                    "", log.string());
  const std::optional<int> status = velm.Wait(10.0);
  const std::string text = ReadText(log);
  fs::remove(log);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 1);
  EXPECT_NE(text.find("--headless"), std::string::npos) << text;
  EXPECT_NE(text.find("no display"), std::string::npos) << text;
}

TEST(WindowlessTest, AnUnwritableRecordingIsRefusedBeforeTheWindowOpens) {
#ifndef VELM_HAVE_SDL
  GTEST_SKIP() << "velm is built without SDL2: it has no window";
#endif
  FixtureDrive drive;
  drive.WriteStandard();
  const fs::path log = drive.Root().parent_path() / (drive.Root().filename().string() + ".log");
  const fs::path record = drive.Root() / "missing" / "session.txt";
  ChildProcess velm(
      {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER",
       VELM_BINARY, "--root", drive.Root().string(), "--record", record.string()},
      "", log.string());
  const std::optional<int> status = velm.Wait(10.0);
  const std::string text = ReadText(log);
  fs::remove(log);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 2) << text;
  EXPECT_NE(text.find("velm: cannot write the replay file " + record.string() + " ("),
            std::string::npos)
      << text;
}

// SIGTERM ends velm as its shutdown does, also while it waits for a program: the program
// ended, \tmp emptied (the screen pieces the program's run saved there), exit status 143, and
// one line that says why. (Headless runs try SIGINT and SIGHUP too; here each start-up costs the
// splash's 4.5 s.)
TEST_F(WindowTest, SigtermEndsVelmAndItsProgramAsTheShutdownDoes) {
  for (const int signal : {SIGTERM}) {
    SCOPED_TRACE(signal);
    const fs::path pidFile = out_ / ("child-" + std::to_string(signal) + ".pid");
    BootRunsProgram(drive_, "sleep 60", pidFile);
    std::unique_ptr<ChildProcess> velm;
    std::string window;
    StartFocused({"--scale", "1"}, velm, window);
    const pid_t child = WaitForPidFile(pidFile);
    ASSERT_NE(child, 0) << "the program did not start\n" << Log();
    ASSERT_FALSE(fs::is_empty(drive_.Root() / "tmp")) << "the screen is saved while it runs";
    velm->Signal(signal);
    const std::optional<int> status = velm->Wait(10.0);
    ASSERT_TRUE(status.has_value()) << "velm did not end\n" << Log();
    EXPECT_EQ(*status, 128 + signal) << Log();
    EXPECT_TRUE(fs::is_empty(drive_.Root() / "tmp")) << Log();
    EXPECT_FALSE(ProcessExists(child)) << "the program still runs";
    EXPECT_NE(Log().find("velm: ended by SIG"), std::string::npos) << Log();
  }
}

// The X server going away ends velm with status 1 after its shutdown's cleaning, instead of
// Xlib's exit that left the screen images in \tmp.
TEST_F(WindowTest, ALostDisplayEndsVelmAsItsShutdownDoes) {
  auto own = std::make_unique<XvfbServer>();
  ASSERT_FALSE(own->Display().empty()) << "the second Xvfb did not start";
  ownDisplay_ = own->Display();
  drive_.Write("tmp/front 2", "x");
  std::unique_ptr<ChildProcess> velm = StartVelm({"--scale", "1"});
  ASSERT_TRUE(velm->Started());
  ASSERT_FALSE(FindWindow(*velm).empty()) << "no window appeared\n" << Log();
  own.reset();  // the display goes away
  const std::optional<int> status = velm->Wait(10.0);
  ASSERT_TRUE(status.has_value()) << "velm did not end with its display\n" << Log();
  EXPECT_EQ(*status, 1) << Log();
  EXPECT_TRUE(fs::is_empty(drive_.Root() / "tmp")) << Log();
  EXPECT_NE(Log().find("velm: the display was lost"), std::string::npos) << Log();
}

// An Escape typed into velm's window while a program runs was meant for the program: velm goes
// on after it (the boot script opens its window) instead of ending at once.
TEST_F(WindowTest, KeysTypedWhileAProgramRunsAreNotKeptForAfterwards) {
  const fs::path pidFile = out_ / "child.pid";
  BootRunsProgram(drive_, "sleep 1.5", pidFile);
  std::unique_ptr<ChildProcess> velm;
  std::string window;
  StartFocused({"--scale", "1"}, velm, window);
  ASSERT_NE(WaitForPidFile(pidFile), 0) << "the program did not start\n" << Log();
  ASSERT_EQ(Xdotool({"key", "Escape"}), 0);
  Sleep(3.0);
  ASSERT_FALSE(velm->Wait(0.0).has_value()) << "the Escape ended velm\n" << Log();
  EscapeTwiceEndsVelm(*velm);
}

}  // namespace
}  // namespace velm::testing
