#include "viewer/text_viewer.h"

#include "shell/shell.h"

namespace velm {

// The viewer arrives with its own issue; until then nothing is shown.
void ShowTextViewer(Shell& shell, std::string_view entry) { (void)shell, (void)entry; }

}  // namespace velm
