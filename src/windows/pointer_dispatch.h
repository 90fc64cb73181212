#pragma once
// What one mouse press means: open or view an icon, select, drag or close a window.

#include <cstdint>

namespace velm {

struct Shell;

void DispatchPointerPress(Shell& shell, int16_t& x, int16_t& y, int16_t& buttons);

}  // namespace velm
