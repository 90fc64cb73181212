#include "host/sdl/sdl_run.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "host/output_file.h"
#include "host/run_end.h"
#include "host/sdl/display_watch.h"
#include "host/sdl/sdl_audio_sink.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/sdl_input_map.h"
#include "host/sdl/sdl_screen.h"
#include "host/sdl/session_recorder.h"
#include "host/velm_run.h"
#include "host/wav_sink.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "shell/shell.h"

namespace velm {

namespace {

// Owns SDL's video for the length of a run.
class SdlVideo {
 public:
  SdlVideo() {
    PassStaleWakeups();
    ok_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  ~SdlVideo() { SDL_Quit(); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
};

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// SDL falls back to an invisible off-screen "display" when there is no real one; that counts as
// a display only when asked for by name.
bool RealDisplay() {
  // A driver named in the environment is accepted as it is, even "dummy" or "offscreen".
  if (EnvironmentSet("SDL_VIDEODRIVER")) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver != nullptr ? driver : "";
  return name != "offscreen" && name != "dummy";
}

int NoDisplay(const std::string& why) {
  std::cerr << "velm: no display available (" << why
            << "); use --headless to run without a window\n";
  return 1;
}

// The window's scale: the one asked for when the window fits the screen at it, else the largest
// that fits, said in one line.
int ChosenScale(const RunOptions& options) {
  SDL_Rect usable{};
  const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  const int fitting = known ? FittingScale({usable.w, usable.h}) : 1;
  if (options.scale <= 0) return fitting;
  if (!known || options.fullscreen || options.scale <= fitting) return options.scale;
  std::cerr << "velm: --scale " << options.scale << " does not fit the screen (" << usable.w << "x"
            << usable.h << " usable); using --scale " << fitting << '\n';
  return fitting;
}

}  // namespace

int RunWindowed(const RunOptions& options, const std::filesystem::path& root) {
  const std::string audio = options.audio.empty() ? "sdl" : options.audio;
  const bool wavAudio = audio.rfind("wav:", 0) == 0;
  if (audio != "sdl" && audio != "none" && !(wavAudio && audio.size() > 4)) {
    std::cerr << "velm: unknown --audio '" << audio << "' (use sdl, wav:FILE or none)\n";
    return kUsageStatus;
  }

  // Before the window opens: a file that cannot be written is refused at once, as headless.
  std::unique_ptr<WavSink> wavSink;
  if (!OpenWavCapture(options, wavSink, std::cerr)) return kUsageStatus;

  std::unique_ptr<SessionRecorder> recorder;
  if (!options.record.empty()) {
    recorder = std::make_unique<SessionRecorder>(options.record);
    if (!recorder->Ok()) {
      std::cerr << "velm: "
                << OutputFileRefusal("replay file", options.record, recorder->OpenError(),
                                     "--record")
                << '\n';
      return kUsageStatus;
    }
  }
  TraceFile trace;
  if (std::string error; !trace.Open(options, error)) {
    std::cerr << "velm: " << error << '\n';
    return kUsageStatus;
  }

  // The window's pointer: a click on an unfocused window reaches the shell too.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // SIGINT and SIGTERM end the run as velm's own shutdown does, not as a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  WatchEndSignals();
  if (!EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY") &&
      !EnvironmentSet("SDL_VIDEODRIVER")) {
    return NoDisplay("DISPLAY is not set");
  }
  SdlVideo video;
  if (!video.Ok()) return NoDisplay(SDL_GetError());
  if (!RealDisplay()) return NoDisplay("no window system answered");

  const int scale = ChosenScale(options);
  SdlScreen screen(scale, options.fullscreen);
  if (!screen.Ok()) {
    std::cerr << "velm: cannot open the window (" << screen.Error()
              << "); use --headless to run without a window\n";
    return 1;
  }
  SDL_ShowCursor(SDL_DISABLE);  // the emulated driver draws its own pointer
  SDL_StartTextInput();

  Pc pc(MakePcOptions(options, /*virtualClock=*/false));
  if (!MountRootOrSayWhy(pc, root)) return 1;

  std::unique_ptr<SdlAudioSink> sdlSink;
  if (audio == "sdl") {
    sdlSink = std::make_unique<SdlAudioSink>(pc.clock);
    std::string error;
    if (sdlSink->Open(error)) {
      pc.speaker.SetSink(sdlSink.get());
    } else {
      std::cerr << "velm: no sound device (" << error << "); velm runs silent\n";
      sdlSink.reset();
    }
  } else if (wavSink) {
    pc.speaker.SetSink(wavSink.get());
  }

  SdlHost host(screen, sdlSink.get(), recorder.get(), options.passRate);
  const DisplayWatch display(screen.Window());
  host.WatchDisplay(&display);
  pc.host = &host;
  Shell shell(pc);
  trace.Attach(shell);
  bool screenReport = false;
  int status = trace.Finish(RunProgram(shell, std::cout, std::cerr, &screenReport));
  pc.host = nullptr;
  // The report stays readable in the window, not only on the terminal. A signal ends the hold,
  // and the run, as it ends any other: with its own status (\tmp is already empty).
  if (screenReport) {
    host.HoldFinalScreen(pc);
    if (const int signal = PendingEndSignal(); signal != 0) {
      std::cerr << SignalEndReport(signal) << '\n';
      status = SignalEndStatus(signal);
    }
  }
  if (recorder) recorder->Quit(pc.clock.Elapsed());
  pc.speaker.SetSink(nullptr);
  const int end = WriteEndOfRunFiles(pc, options, wavSink.get(), status);
  if (display.Lost()) {
    // SDL's teardown would wait for answers from an X server that is gone; every file is
    // written, so velm leaves without it.
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(end);
  }
  return end;
}

}  // namespace velm
