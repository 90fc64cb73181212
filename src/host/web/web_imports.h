#pragma once
// What the page's JavaScript (velm_library.js) gives the web front end.

#include <cstdint>

extern "C" {

// The next input event the page queued: its kind (0 = none left) with `fields` (6 numbers) and
// `text` (a key's name, up to `textSize` - 1 bytes) filled in.
int velm_web_next_event(int32_t* fields, char* text, int textSize);
// Shows a frame of RGBA pixels, as big as a monitor shows it: `shownWidth` x `shownHeight`
// (320x200 fills the 4:3 screen) times a whole number.
void velm_web_present(const uint8_t* rgba, int width, int height, int shownWidth, int shownHeight);
// Gives the browser control for up to `milliseconds` (0: just a turn); an input event ends it
// early. The program's stack is saved and restored around it (Asyncify).
void velm_web_yield(double milliseconds);
// A square wave at `frequency` from emulated time `start` for `seconds`; `now` is the emulated
// time when it is scheduled, so the page can place it on the audio clock.
void velm_web_tone(double now, double start, double frequency, double seconds);
// Cuts every tone from emulated time `from` on.
void velm_web_cancel(double now, double from);
// The program ended with `status`; its last screen is shown.
void velm_web_ended(int status);
// Escape on the desktop: the page asks its user whether velm should end; 1 when it should. The
// program waits meanwhile (Asyncify).
int velm_web_confirm_end(void);
// The page asked for the desk script `name` to be run: `refusal` is why it did not start, "" when
// it did.
void velm_web_launched(const char* name, const char* refusal);
// The work (statements, drawing) the program has done so far, told before each turn: what the
// page's figures of script speed are read from.
void velm_web_work(double work);
}

namespace velm {

// Kinds of events velm_web_next_event gives.
enum class WebEvent : int {
  None = 0,
  Pointer = 1,  // fields: x, y, width, height of the canvas as shown (CSS pixels)
  Press = 2,    // the same, and the button bit (1 left, 2 right) in fields[4]
  Release = 3,
  Key = 4,     // text: KeyboardEvent.key
  Launch = 5,  // text: the name of a desk script to run
};

inline constexpr int kWebEventFields = 6;
inline constexpr int kWebKeyTextSize = 32;

}  // namespace velm
