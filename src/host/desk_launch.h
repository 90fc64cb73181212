#pragma once
// A front end's "run" of a desk script (the web page's editor): the script starts as if its icon
// had been pressed, between two passes of the main loop.

#include <string>
#include <string_view>

namespace velm {

struct Shell;

// Starts the script `name` ("ASK.BAS") of the desk folder; returns why it did not start, "" when
// it did.
std::string LaunchDeskScript(Shell& shell, std::string_view name);

}  // namespace velm
