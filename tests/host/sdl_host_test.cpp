// The window's host on SDL's off-screen video driver: events reach the emulated mouse and
// keyboard through the scaling, closing the window ends the program cleanly, waits and presents
// keep to their rules.
#ifdef VELM_HAVE_SDL

#include "host/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/replay.h"
#include "host/sdl/sdl_screen.h"
#include "host/sdl/session_recorder.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "support/temp_folder.h"

namespace velm {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

// Each test sets up a machine on the real clock, attaches a host to it, pushes made-up events into
// SDL's queue and then reads what the emulated devices report. Events do nothing until a poll or a
// wait of the machine lets the host take them in, so a test pushes first and pumps after. The
// fixture's set-up makes the machine and the screen but no host: a test calls Host() before its
// first poll. Durations are measured on the steady clock, apart from the machine's own.
double SecondsSince(Steady::time_point start) {
  return std::chrono::duration<double>(Steady::now() - start).count();
}

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Neither the renderer nor the window's framebuffer loads a GL driver.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    fs::create_directories(root_ / "tmp");
    PcOptions options;
    options.virtualClock = false;
    pc_ = std::make_unique<Pc>(options);
    pc_->dos.MapDrive('C', root_);
    screen_ = std::make_unique<SdlScreen>(1, false);
    ASSERT_TRUE(screen_->Ok()) << screen_->Error();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    if (pc_) pc_->host = nullptr;
    host_.reset();
    screen_.reset();
    pc_.reset();
    SDL_Quit();
  }

  // Attaches a new host to the machine, replacing an earlier one. The fixture owns the host; the
  // recorder stays the caller's.
  SdlHost& Host(SessionRecorder* recorder = nullptr, int passRate = 0) {
    host_ = std::make_unique<SdlHost>(*screen_, nullptr, recorder, passRate);
    pc_->host = host_.get();
    return *host_;
  }
  // The shortest time the driver reports a press, on the real clock.
  static void HoldPastShortestPress() {
    // The cast drops a fraction of a millisecond; the 5 ms on top more than make up for it.
    SDL_Delay(static_cast<Uint32>(MouseDriver::kShortestPressSeconds * 1000.0) + 5);
  }
  // A poll after the pump interval, so the events are taken in.
  void Pump() {
    SDL_Delay(2);
    pc_->Poll();
  }

  // Coordinates are window points, not emulated pixels. SDL copies the event into its queue, so a
  // local one will do.
  static void PushMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
  }
  static void PushButton(uint8_t button, bool down, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
  }
  // Sends the press alone. Characters come through PushText, as SDL reports a typed letter by two
  // events.
  static void PushKey(SDL_Keycode keycode, uint16_t mod = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
  }
  static void PushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Cuts text that is too long for the event's fixed array and still ends it with a zero.
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    SDL_PushEvent(&event);
  }
  static void PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  }

  testing::TempFolder temp_;
  fs::path root_ = temp_.path();
  std::unique_ptr<Pc> pc_;
  std::unique_ptr<SdlScreen> screen_;
  std::unique_ptr<SdlHost> host_;
};

// At scale 1 the 640x480 frame fills the window, so points and pixels are the same; (639, 479) is
// the last pixel.
TEST_F(SdlHostTest, PointerGoesToThePixelUnderIt) {
  Host();
  pc_->SetScreenMode(12);
  PushMotion(100, 50);
  Pump();
  EXPECT_EQ(pc_->mouse.Status().x, 100);
  EXPECT_EQ(pc_->mouse.Status().y, 50);
  PushMotion(639, 479);
  Pump();
  EXPECT_EQ(pc_->mouse.Status().x, 639);
  EXPECT_EQ(pc_->mouse.Status().y, 479);
}

// The frame fills the 640x480 window: x 101 is column 101 * 320 / 640 = 50, reported doubled as
// 100, and y 240 is row 240 * 200 / 480 = 100. The odd x shows that the point is not just passed
// through.
TEST_F(SdlHostTest, Mode13PointerIsScaledTo320x200) {
  Host();
  pc_->SetScreenMode(13);
  PushMotion(101, 240);  // pixel (50, 100): driver columns are doubled
  Pump();
  EXPECT_EQ(pc_->mouse.Status().x, 100);
  EXPECT_EQ(pc_->mouse.Status().y, 100);
}

TEST_F(SdlHostTest, ButtonsSetTheDriversBits) {
  Host();
  pc_->SetScreenMode(12);
  PushButton(SDL_BUTTON_LEFT, true, 30, 40);
  Pump();
  MouseReading reading = pc_->MouseStatus();
  EXPECT_EQ(reading.buttons, 1);
  EXPECT_EQ(reading.x, 30) << "the press lands where it happened";
  EXPECT_EQ(reading.y, 40);
  PushButton(SDL_BUTTON_RIGHT, true, 30, 40);
  Pump();
  EXPECT_EQ(pc_->MouseStatus().buttons, 3);
  HoldPastShortestPress();
  PushButton(SDL_BUTTON_LEFT, false, 30, 40);
  PushButton(SDL_BUTTON_MIDDLE, true, 30, 40);
  Pump();
  EXPECT_EQ(pc_->MouseStatus().buttons, 2) << "the middle button is not the driver's";
  PushButton(SDL_BUTTON_RIGHT, false, 30, 40);
  Pump();
  EXPECT_EQ(pc_->MouseStatus().buttons, 0);
}

TEST_F(SdlHostTest, AClickTakenInOnePumpIsDownUntilTheShortestPressIsOver) {
  Host();
  pc_->SetScreenMode(12);
  PushButton(SDL_BUTTON_LEFT, true, 30, 40);
  PushButton(SDL_BUTTON_LEFT, false, 30, 40);
  Pump();
  EXPECT_EQ(pc_->MouseStatus().buttons, 1) << "a click with no duration is seen";
  // No pump follows: the release was taken in with the press, and time alone has to bring it into
  // effect.
  HoldPastShortestPress();
  EXPECT_EQ(pc_->MouseStatus().buttons, 0);
}

// A click taken while the program waits for a tone (it reads no status meanwhile), its press and
// release in one batch with a press and release of the other button: each press is seen by the
// read after the wait, where it happened, the releases by the read after that.
TEST_F(SdlHostTest, ClicksTakenDuringAToneAreSeenAfterIt) {
  Host();
  pc_->SetScreenMode(12);
  pc_->PlayTone(1000.0, 1.82);  // 0.1 s; returns as it starts
  PushButton(SDL_BUTTON_LEFT, true, 30, 40);
  PushButton(SDL_BUTTON_LEFT, false, 30, 40);
  PushButton(SDL_BUTTON_RIGHT, true, 30, 40);
  PushButton(SDL_BUTTON_RIGHT, false, 30, 40);
  PushMotion(200, 100);
  pc_->PlayTone(1000.0, 1.82);  // waits for the one before, past the shortest press
  const MouseReading seen = pc_->MouseStatus();
  EXPECT_EQ(seen.buttons, 3) << "the clicks given during the tone";
  EXPECT_EQ(seen.x, 30);
  EXPECT_EQ(seen.y, 40);
  const MouseReading after = pc_->MouseStatus();
  EXPECT_EQ(after.buttons, 0);
  EXPECT_EQ(after.x, 200);
}

// The keys must come out in the order they were pushed. The empty read at the end shows that the
// two presses left to text input, the letter and the keypad 8 with Num Lock on, added nothing of
// their own.
TEST_F(SdlHostTest, KeysReachTheBiosBuffer) {
  Host();
  PushKey(SDLK_ESCAPE);
  PushKey(SDLK_a);  // comes as text input instead
  PushText("a#");
  PushKey(SDLK_F1);
  PushKey(SDLK_KP_8, KMOD_NUM);  // a digit as text input with Num Lock on
  PushKey(SDLK_KP_8);            // Up with Num Lock off
  Pump();
  EXPECT_EQ(pc_->keyboard.Read(), "\x1b");
  EXPECT_EQ(pc_->keyboard.Read(), "a");
  EXPECT_EQ(pc_->keyboard.Read(), "#");
  EXPECT_EQ(pc_->keyboard.Read(), ExtendedKey(scan::kF1));
  EXPECT_EQ(pc_->keyboard.Read(), ExtendedKey(scan::kUp));
  EXPECT_EQ(pc_->keyboard.Read(), "");
}

// Alt+Enter switches the window to full screen and back and types nothing; Ctrl+Z types 26 and
// text beyond ASCII its code page 437 codes.
TEST_F(SdlHostTest, AltEnterTogglesFullScreenAndCtrlLettersAndAccentsAreTyped) {
  Host();
  ASSERT_FALSE(screen_->FullScreen());
  PushKey(SDLK_RETURN, KMOD_LALT);
  Pump();
  EXPECT_TRUE(screen_->FullScreen());
  EXPECT_FALSE(pc_->keyboard.HasKey()) << "Alt+Enter is no key for the PC";
  PushKey(SDLK_RETURN, KMOD_RALT);
  Pump();
  EXPECT_FALSE(screen_->FullScreen());
  PushKey(SDLK_z, KMOD_LCTRL);
  PushText("\xc3\xab\xe2\x82\xac!");  // e diaeresis, euro, !
  PushKey(SDLK_RETURN);
  Pump();
  EXPECT_EQ(pc_->keyboard.Read(), "\x1a");
  EXPECT_EQ(pc_->keyboard.Read(), "\x89");
  EXPECT_EQ(pc_->keyboard.Read(), "!");
  EXPECT_EQ(pc_->keyboard.Read(), "\r");
  EXPECT_EQ(pc_->keyboard.Read(), "");
  EXPECT_FALSE(screen_->FullScreen());
}

TEST_F(SdlHostTest, ClosingTheWindowEmptiesTmpAndEndsTheProgram) {
  Host();
  // The unnamed stream closes at the end of the statement, so the file is on disk before the
  // window closes. This name has a space and no extension: everything in the folder goes, whatever
  // it is called.
  std::ofstream(root_ / "tmp" / "back 1").put('x');
  std::ofstream(root_ / "tmp" / "scr1.tmp").put('x');
  std::ofstream(root_ / "keep.txt").put('x');
  PushQuit();
  // Caught by hand rather than with EXPECT_THROW, to look at the status and the report.
  try {
    Pump();
    FAIL() << "closing the window did not end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.report, "");
  }
  EXPECT_TRUE(fs::is_empty(root_ / "tmp"));
  EXPECT_TRUE(fs::exists(root_ / "keep.txt"));
}

// Drive C is the test's root, so \work is the folder made here. Its tmp is emptied, while the one
// in the root keeps its file.
TEST_F(SdlHostTest, ClosingEmptiesTmpOfTheCurrentDirectory) {
  Host();
  fs::create_directories(root_ / "work" / "tmp");
  std::ofstream(root_ / "work" / "tmp" / "a.tmp").put('x');
  std::ofstream(root_ / "tmp" / "b.tmp").put('x');
  pc_->dos.ChangeDirectory("\\work");
  PushQuit();
  EXPECT_THROW(Pump(), ProgramEnd);
  EXPECT_TRUE(fs::is_empty(root_ / "work" / "tmp"));
  EXPECT_TRUE(fs::exists(root_ / "tmp" / "b.tmp"));
}

TEST_F(SdlHostTest, ClosingWithoutATmpFolderStillEndsCleanly) {
  Host();
  fs::remove_all(root_ / "tmp");
  PushQuit();
  EXPECT_THROW(Pump(), ProgramEnd);
}

// The event is queued before the sleep and nothing else polls, so the sleep itself has to take it
// in.
TEST_F(SdlHostTest, ClosingDuringAWaitEndsTheProgram) {
  Host();
  PushQuit();
  EXPECT_THROW(pc_->SleepSeconds(30.0), ProgramEnd);
}

TEST_F(SdlHostTest, WaitHoldsUntilTheDeadline) {
  Host();
  const Steady::time_point start = Steady::now();
  // The start is read before the deadline is worked out, so the measured time covers the whole 50
  // ms; the bound leaves 1 ms for two clocks that differ.
  pc_->WaitUntil(pc_->clock.Elapsed() + 0.05, false);
  EXPECT_GE(SecondsSince(start), 0.049);
}

TEST_F(SdlHostTest, AKeyEndsASleep) {
  Host();
  PushText("k");
  const Steady::time_point start = Steady::now();
  pc_->SleepSeconds(20.0);
  // Half the sleep is far more than a waiting key needs, so a slow machine does not fail the test.
  EXPECT_LT(SecondsSince(start), 10.0);
  EXPECT_EQ(pc_->keyboard.Read(), "k") << "the key stays in the buffer";
}

TEST_F(SdlHostTest, AForegroundToneHoldsTheProgramWhileTheWindowAnswers) {
  Host();
  pc_->SetScreenMode(12);
  pc_->mouse.Reset();
  // With the pointer visible, a motion changes the picture and gives the window something to
  // present.
  pc_->mouse.Show();
  pc_->Poll();
  const uint64_t presents = screen_->Presents();
  // The length is in timer ticks, 18.2 a second: 9.1 / 18.2 = 0.5 s.
  pc_->PlayTone(1000.0, 9.1);  // half a second; returns as it starts
  PushMotion(200, 100);
  const Steady::time_point start = Steady::now();
  pc_->PlayTone(1000.0, 9.1);  // waits for the one before
  // A little of the first tone has passed when the start is read, hence 0.49 and not 0.5. No pump
  // stands between the motion and the checks, so the second call must have taken it in while it
  // waited.
  EXPECT_GE(SecondsSince(start), 0.49);
  EXPECT_EQ(pc_->mouse.Status().x, 200) << "the pointer moved during the tone";
  EXPECT_GT(screen_->Presents(), presents) << "and the window showed it";
}

// Each loop of 0.1 s leaves time for several refreshes. One changed pixel must add exactly one
// present, however many polls follow it.
TEST_F(SdlHostTest, PresentsOnlyWhenSomethingChanged) {
  Host();
  pc_->SetScreenMode(12);
  const Steady::time_point start = Steady::now();
  while (SecondsSince(start) < 0.1) pc_->Poll();
  const uint64_t presents = screen_->Presents();
  EXPECT_GE(presents, 1u) << "the first frame is shown";
  const Steady::time_point idle = Steady::now();
  while (SecondsSince(idle) < 0.1) pc_->Poll();
  EXPECT_EQ(screen_->Presents(), presents) << "nothing changed, nothing presented";
  pc_->vga.DrawPixel(5, 5, 4);
  const Steady::time_point changed = Steady::now();
  while (SecondsSince(changed) < 0.1) pc_->Poll();
  EXPECT_EQ(screen_->Presents(), presents + 1);
}

TEST_F(SdlHostTest, PresentsAtMostOncePerRefresh) {
  Host();
  pc_->SetScreenMode(12);
  const Steady::time_point start = Steady::now();
  int colour = 0;
  while (SecondsSince(start) < 0.2) {
    // The colour differs from the one before on each round, so there is always something new to
    // show.
    pc_->vga.DrawPixel(10, 10, colour++ & 15);
    pc_->Poll();
  }
  const double refreshes = SecondsSince(start) / screen_->RefreshSeconds();
  // At 60 Hz, 0.2 s holds 12 refreshes, and up to 14 presents pass: the 2 allow for the first
  // frame and a part interval. The lower bound below keeps a host that hardly presents from
  // passing.
  EXPECT_LE(static_cast<double>(screen_->Presents()), refreshes + 2.0);
  EXPECT_GE(screen_->Presents(), 3u);
}

TEST_F(SdlHostTest, IdlePollsSleepAndBusyOnesDoNot) {
  Host();
  pc_->SetScreenMode(12);
  // These polls let the host settle into idling before the measurement starts.
  for (int i = 0; i < 20; ++i) pc_->Poll();
  Steady::time_point start = Steady::now();
  for (int i = 0; i < 200; ++i) pc_->Poll();
  EXPECT_GE(SecondsSince(start), 0.02) << "polls without work in between sleep";
  start = Steady::now();
  // Makes 60000 polls, with work counted before every third. If each slept for 1 ms they would
  // take a minute.
  for (int i = 0; i < 20000; ++i) {
    ++pc_->work;
    pc_->Poll();
    pc_->Poll();
    pc_->Poll();
  }
  EXPECT_LT(SecondsSince(start), 2.0) << "polls between work do not sleep";
}

// A program that works at every pass (a counting loop) polls mostly on the time read last; its
// keys and a click with no duration still arrive at once, and its TIMER and clock never go back
// and keep up with the host's.
TEST_F(SdlHostTest, AWorkingProgramStillGetsItsInputAndItsClockKeepsUp) {
  Host();
  pc_->SetScreenMode(12);
  const Steady::time_point start = Steady::now();
  const double startElapsed = pc_->clock.Elapsed();
  double lastElapsed = startElapsed;
  float lastTimer = pc_->TimerSeconds();
  double worstLag = 0.0;
  bool pushed = false;
  double pushedAt = 0.0;
  double keyAfter = -1.0;
  double pressAfter = -1.0;
  std::string key;
  while (SecondsSince(start) < 0.3) {
    ++pc_->work;  // one statement a pass, as the main loop runs them
    const MouseReading& mouse = pc_->MouseStatus();
    if (pushed && pressAfter < 0.0 && mouse.buttons == 1)
      pressAfter = SecondsSince(start) - pushedAt;
    pc_->ReadKey(key);
    if (key == "a") keyAfter = SecondsSince(start) - pushedAt;
    const float timer = pc_->TimerSeconds();
    const double elapsed = pc_->clock.Elapsed();
    ASSERT_GE(timer, lastTimer) << "TIMER went back";
    ASSERT_GE(elapsed, lastElapsed) << "the clock went back";
    lastTimer = timer;
    lastElapsed = elapsed;
    worstLag = std::max(worstLag, SecondsSince(start) - (elapsed - startElapsed));
    if (!pushed && SecondsSince(start) > 0.1) {
      PushText("a");
      PushButton(SDL_BUTTON_LEFT, true, 30, 40);
      PushButton(SDL_BUTTON_LEFT, false, 30, 40);
      pushed = true;
      pushedAt = SecondsSince(start);
    }
  }
  EXPECT_GE(keyAfter, 0.0) << "the key was lost";
  EXPECT_LT(keyAfter, 0.1);
  EXPECT_GE(pressAfter, 0.0) << "the click was lost";
  EXPECT_LT(pressAfter, 0.1);
  EXPECT_LT(worstLag, 0.05) << "the clock stood still while the program worked";
  EXPECT_GT(lastElapsed - startElapsed, 0.29);
}

// A working program that loops over four passes, like a plain inkey$ loop: the keys typed
// meanwhile are read in each of its passes, not only in some. The polls that take input must
// not fall into step with the loop, or a statement there never sees a key.
TEST_F(SdlHostTest, KeysTypedIntoAWorkingLoopReachEachOfItsPasses) {
  Host();
  pc_->SetScreenMode(12);
  constexpr int kLoop = 4;
  constexpr int kKeys = 40;
  std::array<int, kLoop> readIn{};
  int typed = 0;
  std::string key;
  Steady::time_point nextKey = Steady::now();
  for (uint64_t pass = 0; typed < kKeys || SecondsSince(nextKey) < 0.05; ++pass) {
    ++pc_->work;  // one statement a pass, as the main loop runs them
    pc_->MouseStatus();
    pc_->ReadKey(key);
    if (!key.empty()) ++readIn[pass % kLoop];
    pc_->TimerSeconds();
    if (typed < kKeys && Steady::now() >= nextKey) {
      PushText("a");
      ++typed;
      nextKey = Steady::now() + std::chrono::milliseconds(13);
    }
  }
  EXPECT_EQ(readIn[0] + readIn[1] + readIn[2] + readIn[3], kKeys);
  for (int i = 0; i < kLoop; ++i) {
    EXPECT_GT(readIn[i], 0) << "no key was read in pass " << i
                            << " (keys read in the passes: " << readIn[0] << " " << readIn[1] << " "
                            << readIn[2] << " " << readIn[3] << ")";
  }
}

TEST_F(SdlHostTest, PassRateSpacesThePasses) {
  SdlHost& host = Host(nullptr, 200);
  const Steady::time_point start = Steady::now();
  // 21 passes have 20 gaps of 1 / 200 s = 5 ms between them, 0.1 s in all; the bound is 5 ms
  // lower.
  for (int i = 0; i < 21; ++i) host.EndOfPass(*pc_);
  EXPECT_GE(SecondsSince(start), 0.095);
}

TEST_F(SdlHostTest, RecordsTheSessionInDriverCoordinates) {
  const std::string path = (root_ / "session.txt").string();
  {
    SessionRecorder recorder(path);
    Host(&recorder);
    pc_->SetScreenMode(13);
    PushMotion(200, 240);
    Pump();
    // Column 201 / 2 = 100 is reported as 200 and row 241 * 200 / 480 = 100, both as before.
    PushMotion(201, 241);  // the same driver position: not written again
    Pump();
    PushButton(SDL_BUTTON_LEFT, true, 300, 100);
    PushButton(SDL_BUTTON_LEFT, false, 300, 100);
    PushKey(SDLK_RETURN);
    PushText("q");
    Pump();
    // Called directly rather than by a quit event, which would throw ProgramEnd out of the pump.
    recorder.Quit(pc_->clock.Elapsed());
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const auto events = ParseReplay(text.str(), error);
  ASSERT_TRUE(events.has_value()) << error << text.str();
  std::vector<std::string> lines;
  // Times come from the real clock and differ from run to run, so they are set to 0 before the
  // lines are compared.
  for (const ReplayEvent& event : *events) {
    ReplayEvent untimed = event;
    untimed.time = 0;
    lines.push_back(FormatReplayEvent(untimed));
  }
  // The press at (300, 100) lands on column 150, reported as 300, and row 100 * 200 / 480 = 41, so
  // a move comes before it. The release at the same point adds none.
  const std::vector<std::string> expected = {
      "0 move 200 100", "0 move 300 41", "0 down left", "0 up left",
      "0 key Enter",    "0 key q",       "0 quit",
  };
  EXPECT_EQ(lines, expected) << text.str();
}

}  // namespace
}  // namespace velm

#endif  // VELM_HAVE_SDL
