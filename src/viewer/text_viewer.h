#pragma once
// A desk file shown as scrollable text.

#include <string_view>

namespace velm {

struct Shell;

void ShowTextViewer(Shell& shell, std::string_view entry);

}  // namespace velm
