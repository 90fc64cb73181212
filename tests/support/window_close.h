#pragma once
// Closing a window as a window manager does: WM_DELETE_WINDOW sent to it, so that the program
// sees a close request (a signal or a destroyed window is something else).

#include <string>

namespace velm::testing {

// False when no X library was built in or the display cannot be opened.
bool AskWindowToClose(const std::string& display, const std::string& windowId);

}  // namespace velm::testing
