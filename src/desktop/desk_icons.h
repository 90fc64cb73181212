#pragma once
// One desktop icon per desk entry: a picture by extension and a label.

namespace velm {

struct Shell;

void DrawDeskIcon(Shell& shell, int k);

}  // namespace velm
