#include "script/drawing_commands.h"

#include <algorithm>

#include "script/active_window.h"
#include "script/arguments.h"
#include "shell/mouse_access.h"
#include "shell/shell.h"
#include "windows/window_table.h"

namespace velm {

namespace {

constexpr int kTextWindow = 0;
constexpr int kGreyWindow = 1;
constexpr int kGraphicsWindow = 2;

int ClampColour(int colour) {
  return std::clamp(colour, 0, 15);
}

// The screen rectangle a drawing stays within (both corners included).
struct DrawArea {
  int x1;
  int y1;
  int x2;
  int y2;
};

// Hides the pointer, makes the one wait for the retrace that "wait" asked for, draws, shows the
// pointer again. A drawing that cannot touch the pointer leaves video memory the same without
// the hiding, and most pixels of a picture lie away from it: those go straight to the screen.
// The wait keeps the whole bracket (the pointer may move while it waits).
template <typename Draw>
void DrawingBracket(Shell& shell, WindowSlot& window, const DrawArea& area, Draw draw) {
  if (window.retraceWait != 1 &&
      !shell.pc.mouse.DrawingMayTouch(area.x1, area.y1, area.x2, area.y2)) {
    draw(shell.pc.vga);
    return;
  }
  MouseHide(shell);
  if (window.retraceWait == 1) {
    window.retraceWait = 0;
    shell.pc.WaitRetrace();
  }
  draw(shell.pc.vga);
  MouseShow(shell);
}

// The whole screen: for a drawing whose reach is not known before it is drawn (a fill).
constexpr DrawArea kAnywhere{-32768, -32768, 32767, 32767};

// A screen coordinate from a token: the origin plus the token's number (or variable), rounded
// as a sum, then kept on the window.
int PixelCoordinate(const Statement& st, int k, int origin, int size) {
  int position = 0;
  const int index = IntegerVariableReference(st, k);
  if (index != 0) {
    position = origin + st.slot.intValues[static_cast<size_t>(index)];
  } else {
    // Rounding the sum matters for halves, which go to even: origin 11 and token 2.5 give 13.5 and
    // so 14, while rounding the token first would give 13.
    position = RoundedNumber(origin + TokenNumber(st, k));
  }
  // The far edge, origin plus size, is still allowed. A negative size counts as 0, because
  // std::clamp needs its lower bound not to exceed the upper.
  return std::clamp(position, origin, origin + std::max(size, 0));
}

}  // namespace

void CircleStatement(Statement& st) {
  WindowSlot* window = ActiveWindowEntry(st.shell);
  if (window == nullptr) return;
  int cx = IntegerArgument(st, 2);
  int cy = IntegerArgument(st, 3);
  int r = IntegerArgument(st, 4);
  const int c = ClampColour(IntegerArgument(st, 5));
  const int fill = IntegerArgument(st, 6);
  // The centre is pushed inward by the radius as given, before the radius itself is cut.
  if (cx < r) cx = r;
  if (window->width - r < cx) cx = window->width - r;
  if (cy < r) cy = r;
  if (window->height - r < cy) cy = window->height - r;
  if (r < 0) r = 0;
  if (r > window->height / 2.0) r = RoundedNumber(window->height / 2.0);
  const int sx = window->x + cx;
  const int sy = window->y + cy;
  DrawingBracket(st.shell, *window, kAnywhere, [&](Vga& vga) {
    vga.DrawCircle(sx, sy, r, c);
    if (fill != 0) vga.FloodFill(sx, sy, c);
  });
}

void PointStatement(Statement& st) {
  WindowSlot* window = ActiveWindowEntry(st.shell);
  // Unlike "circle" and "line", which draw in a window of whatever kind, this needs a graphics
  // window.
  if (window == nullptr || window->kind != kGraphicsWindow) return;
  const int px = PixelCoordinate(st, 2, window->x, window->width);
  const int py = PixelCoordinate(st, 3, window->y, window->height);
  const int index = IntegerVariableReference(st, 4);
  // The result needs a declared integer variable; going on with index 0 would overwrite element 0,
  // which "if" reads for undeclared names.
  if (index == 0) return;
  // The pointer stays as it is for the read.
  st.slot.intValues[static_cast<size_t>(index)] =
      static_cast<int16_t>(st.shell.pc.vga.ReadPixel(px, py));
}

void PsetStatement(Statement& st) {
  WindowSlot* window = ActiveWindowEntry(st.shell);
  if (window == nullptr || window->kind != kGraphicsWindow) return;
  const int px = PixelCoordinate(st, 2, window->x, window->width);
  const int py = PixelCoordinate(st, 3, window->y, window->height);
  const int c = ClampColour(IntegerArgument(st, 4));
  DrawingBracket(st.shell, *window, {px, py, px, py}, [&](Vga& vga) { vga.DrawPixel(px, py, c); });
}

void LineStatement(Statement& st) {
  WindowSlot* window = ActiveWindowEntry(st.shell);
  if (window == nullptr) return;
  const int x1 = std::clamp<int>(IntegerArgument(st, 2), 0, std::max<int>(window->width, 0));
  const int y1 = std::clamp<int>(IntegerArgument(st, 3), 0, std::max<int>(window->height, 0));
  const int x2 = std::clamp<int>(IntegerArgument(st, 4), 0, std::max<int>(window->width, 0));
  const int y2 = std::clamp<int>(IntegerArgument(st, 5), 0, std::max<int>(window->height, 0));
  const int c = ClampColour(IntegerArgument(st, 6));
  std::string_view style = st.Token(7);
  if (const int index = StringVariableReference(st, 7); index != 0) {
    style = st.slot.strValues[static_cast<size_t>(index)];
  }
  const bool box = style == "b" || style == "B";
  const bool filled = style == "bf" || style == "BF" || style == "bF" || style == "Bf";
  const int left = window->x;
  const int top = window->y;
  DrawingBracket(st.shell, *window, {left + x1, top + y1, left + x2, top + y2}, [&](Vga& vga) {
    if (box) {
      vga.DrawBox(left + x1, top + y1, left + x2, top + y2, c);
    } else if (filled) {
      vga.FillBox(left + x1, top + y1, left + x2, top + y2, c);
    } else {
      vga.DrawLine(left + x1, top + y1, left + x2, top + y2, c);
    }
  });
}

void ClsStatement(Statement& st) {
  WindowSlot* window = ActiveWindowEntry(st.shell);
  if (window == nullptr) return;
  const int x = window->x;
  const int y = window->y;
  const int w = window->width;
  const int h = window->height;
  switch (window->kind) {
    case kTextWindow:
    case kGreyWindow: {
      // The whole area the window's text is written in, and none of its frame.
      const int colour = window->kind == kTextWindow ? 0 : 7;
      const TextClip a = WindowTextArea(*window);
      DrawingBracket(st.shell, *window, {a.left, a.top, a.right, a.bottom},
                     [&](Vga& vga) { vga.FillBox(a.left, a.top, a.right, a.bottom, colour); });
      break;
    }
    case kGraphicsWindow:
      DrawingBracket(st.shell, *window, {x, y, x + w, y + h},
                     [&](Vga& vga) { vga.FillBox(x, y, x + w, y + h, 0); });
      break;
    default:
      break;  // a window of another kind is left as it is
  }
}

void WaitStatement(Statement& st) {
  WindowSlot* window = ActiveWindowEntry(st.shell);
  if (window == nullptr) return;
  // The port must be spelt exactly like this, in lower case, and 8 is the mask for bit 3, the bit
  // WaitRetrace looks at. Repeated waits before a drawing still cost one retrace, since the flag
  // just stays 1.
  if (st.Token(2) == "&h3da" && TokenNumber(st, 3) == 8.0) window->retraceWait = 1;
}

}  // namespace velm
