// Calls run one way: every include between source folders goes down to a lower layer, or is
// named below with its reason. The shell's state is the ground the subsystems stand on; start-up
// and the main loop stand on top of them, and the front ends on top of those.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velm {
namespace {

namespace fs = std::filesystem;

struct Layer {
  std::string_view module;
  int rank;  // a module includes only modules of a lower rank (and itself)
};

constexpr std::array<Layer, 17> kLayers = {{
    {"platform/errors", 0},
    {"platform/display", 1},
    {"platform/devices", 2},
    {"platform/dos", 2},
    {"platform", 3},
    {"platform/command", 4},
    {"state", 10},
    {"desktop", 11},
    {"windows", 12},
    {"script", 13},
    {"viewer", 13},
    {"top", 20},
    {"host", 30},
    {"host/sdl", 31},
    {"host/web", 31},
    {"main", 40},
    {"tools", 40},
}};

// Files whose layer is not their folder's, by path below src/: a header, or a header and its
// source file when the ending is left off.
struct Placed {
  std::string_view file;
  std::string_view module;
};

constexpr std::array<Placed, 15> kPlaced = {{
    // The errors every part of the PC throws.
    {"platform/program_end", "platform/errors"},
    // The shell's state and the types its tables are made of.
    {"shell/shell", "state"},
    {"shell/mouse_access", "state"},
    {"shell/timing", "state"},
    {"shell/directory_path", "state"},
    {"shell/trace_log", "state"},
    {"shell/shutdown", "state"},
    {"script/script_lines.h", "state"},
    {"script/prepared_line.h", "state"},
    {"script/statement_form.h", "state"},
    {"script/tokens.h", "state"},
    {"script/variable_names.h", "state"},
    {"script/same_text.h", "state"},
    // Start-up and the main loop call every subsystem.
    {"shell/startup", "top"},
    {"shell/main_loop", "top"},
}};

// The includes that go up, each with its reason.
struct Upward {
  std::string_view from;  // a file below src/ without the ending
  std::string_view to;    // the header included
  std::string_view reason;
};

constexpr std::array<Upward, 6> kUpward = {{
    {"platform/pc", "platform/command/command_interpreter.h",
     "the PC runs command lines for the shell statement and DOS programs"},
    {"platform/pc", "platform/command/console_device.h", "CON is the PC's screen and keyboard"},
    {"windows/pointer_dispatch", "script/launcher.h",
     "the press on a desk icon launches its script"},
    {"windows/pointer_dispatch", "script/slot_freeing.h",
     "a right press on a title bar ends the window's script, beside the other ways a slot is "
     "freed"},
    {"windows/pointer_dispatch", "viewer/text_viewer.h",
     "the press on a desk icon of a text file opens the viewer"},
    {"host/web/web_audio_sink", "host/sdl/tone_timeline.h",
     "the page lays its tones on the same timeline as the window"},
}};

fs::path SourceRoot() {
  return fs::path(VELM_SOURCE_DIR) / "src";
}

// "windows/pointer_dispatch.cpp" -> "windows/pointer_dispatch".
std::string WithoutEnding(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string ModuleOf(const std::string& file) {
  const std::string stem = WithoutEnding(file);
  for (const Placed& placed : kPlaced) {
    if (file == placed.file || stem == placed.file) return std::string(placed.module);
  }
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? "main" : file.substr(0, slash);
}

int RankOf(const std::string& module) {
  for (const Layer& layer : kLayers) {
    if (module == layer.module) return layer.rank;
  }
  return -1;
}

struct Include {
  std::string from;
  std::string to;
};

// Every `#include "folder/file.h"` of the sources, by the including file below src/.
std::vector<Include> SourceIncludes() {
  const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(SourceRoot())) {
    const std::string ending = entry.path().extension().string();
    if (!entry.is_regular_file() || (ending != ".cpp" && ending != ".h")) continue;
    const std::string from = fs::relative(entry.path(), SourceRoot()).generic_string();
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (std::regex_search(line, match, include)) found.push_back({from, match[1].str()});
    }
  }
  return found;
}

const Upward* UpwardFor(const Include& include) {
  for (const Upward& upward : kUpward) {
    if (WithoutEnding(include.from) == upward.from && include.to == upward.to) return &upward;
  }
  return nullptr;
}

TEST(IncludeDirection, EveryFolderIsOnALayer) {
  const std::vector<Include> includes = SourceIncludes();
  ASSERT_GT(includes.size(), 100u) << "the sources were not found below " << SourceRoot();
  for (const Include& include : includes) {
    EXPECT_GE(RankOf(ModuleOf(include.from)), 0) << include.from << " lies in no layer";
  }
}

TEST(IncludeDirection, IncludesGoDownOrAreNamedWithTheirReason) {
  std::set<const Upward*> used;
  for (const Include& include : SourceIncludes()) {
    if (!fs::exists(SourceRoot() / include.to)) continue;  // a header of the tests or a library
    const std::string from = ModuleOf(include.from);
    const std::string to = ModuleOf(include.to);
    if (from == to || RankOf(to) < RankOf(from)) continue;
    const Upward* upward = UpwardFor(include);
    EXPECT_NE(upward, nullptr) << include.from << " (" << from << ") includes " << include.to
                               << " (" << to << "), which stands above it or beside it";
    used.insert(upward);
  }
  for (const Upward& upward : kUpward) {
    EXPECT_TRUE(used.count(&upward) == 1)
        << upward.from << " no longer includes " << upward.to << ": take it off the list";
  }
}

}  // namespace
}  // namespace velm
