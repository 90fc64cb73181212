#pragma once
// The window the running script's drawing and text go to.

namespace velm {

struct Shell;
struct WindowSlot;

// The entry of ActiveWindow; nullptr when ActiveWindow lies outside the table (0 to 5), so a
// statement then does nothing instead of reaching past it.
WindowSlot* ActiveWindowEntry(Shell& shell);

}  // namespace velm
