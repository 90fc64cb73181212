/*
 * Builds one JSON text from the shell's tables and some state of the machine. StateJson runs the
 * window and script tables through Array, which joins what a formatter returns for each element;
 * Window and Script are the formatters for these two, and they use Strings and Ints for their own
 * lists. Text values go through JsonString, so quotes or control codes in them cannot break the
 * output.
 */
#include "host/state_dump.h"

#include <cstdio>
#include <sstream>

#include "host/code_page.h"
#include "shell/shell.h"

namespace velm {

namespace {

// Nine significant digits without trailing zeros: 0.5 stays 0.5, and 1234567.891 becomes
// 1234567.89.
std::string Number(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

// The comma goes before each item but the first, so an empty table gives [] and no comma trails.
template <typename Table, typename Format>
std::string Array(const Table& table, Format format) {
  std::string out = "[";
  bool first = true;
  for (const auto& item : table) {
    if (!first) out += ",";
    first = false;
    out += format(item);
  }
  return out + "]";
}

std::string Int(int value) {
  return std::to_string(value);
}

std::string Strings(const auto& table) {
  return Array(table, [](const std::string& s) { return JsonString(s); });
}

std::string Ints(const auto& table) {
  return Array(table, [](int16_t v) { return Int(v); });
}

// scriptLoad is the load of its slot that opened the window: the window is that script's while
// the slot's load is the same, and nobody's after.
std::string Window(const WindowSlot& w) {
  std::ostringstream out;
  out << "{\"x\":" << w.x << ",\"y\":" << w.y << ",\"width\":" << w.width
      << ",\"height\":" << w.height << ",\"title\":" << JsonString(w.title)
      << ",\"textX\":" << w.textX << ",\"textY\":" << w.textY << ",\"kind\":" << w.kind
      << ",\"scriptSlot\":" << w.scriptSlot << ",\"rightEdge\":" << w.rightEdge
      << ",\"bottomEdge\":" << w.bottomEdge << ",\"blinkTime\":" << Number(w.blinkTime)
      << ",\"cursorShown\":" << w.cursorShown << ",\"retraceWait\":" << w.retraceWait
      << ",\"scriptLoad\":" << w.scriptLoad << "}";
  return out.str();
}

// The name and value tables are written whole; intCount and strCount do not shorten them. Only the
// lines depend on a count, and then all or none are written.
std::string Script(const ScriptSlot& s) {
  std::ostringstream out;
  out << "{\"lineCount\":" << s.lineCount << ",\"programCounter\":" << s.programCounter
      << ",\"intCount\":" << s.intCount << ",\"intNames\":" << Strings(s.intNames)
      << ",\"intValues\":" << Ints(s.intValues) << ",\"strCount\":" << s.strCount
      << ",\"strNames\":" << Strings(s.strNames) << ",\"strValues\":" << Strings(s.strValues)
      << ",\"sleepStart\":" << Number(s.sleepStart) << ",\"inputActive\":"
      << s.inputActive
      // A free slot has no lines of its own; what an ended script left there never runs.
      << ",\"lines\":" << (s.lineCount > 0 ? Strings(s.lines) : std::string("[]"))
      << ",\"load\":" << s.load << "}";
  return out.str();
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  // Unsigned, because where char is signed a byte such as 0x82 would be negative, miss the test
  // for 0x80 and be taken for a control code.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x80) {
      out += Utf8ForCp437(c);  // the character the old PC showed for the code, as replays write it
    } else if (c < 0x20 || c == 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Key names are fixed text and need no escaping. The line breaks between members are only JSON
// white space. A bool put into the stream prints as 1 or 0, so pointerVisible is spelled out as
// true or false.
std::string StateJson(const Shell& shell, Pc& pc) {
  std::ostringstream out;
  out << "{\n\"WindowSlot\":" << Array(shell.windows, Window)
      << ",\n\"ScriptSlot\":" << Array(shell.scripts, Script)
      << ",\n\"ActiveWindow\":" << shell.ActiveWindow << ",\"WindowCount\":" << shell.WindowCount
      << ",\"CurrentSlot\":" << shell.CurrentSlot << ",\"ScriptCount\":" << shell.ScriptCount
      << ",\"FullScreenView\":" << shell.FullScreenView
      << ",\n\"lastKey\":" << JsonString(shell.lastKey)
      << ",\"idleStart\":" << Number(shell.idleStart) << ",\"saverSwitch\":" << shell.saverSwitch
      << ",\"idleTime\":" << shell.idleTime << ",\n\"MouseState\":{\"x\":" << shell.MouseState.x
      << ",\"y\":" << shell.MouseState.y << ",\"buttons\":" << shell.MouseState.buttons << "}"
      << ",\n\"deskCount\":" << shell.deskCount << ",\"DeskEntries\":" << Strings(shell.DeskEntries)
      << ",\n\"configCount\":" << shell.configCount
      << ",\"ConfigLines\":" << Strings(shell.ConfigLines)
      << ",\n\"SystemVariables\":{\"names\":" << Strings(shell.SystemVariables.names)
      << ",\"values\":" << Strings(shell.SystemVariables.values)
      << ",\"count\":" << shell.SystemVariables.count << "}"
      << ",\n\"screenMode\":" << pc.vga.Mode()
      << ",\"TimerSeconds\":" << Number(pc.clock.TimerSeconds())
      << ",\"elapsed\":" << Number(pc.clock.Elapsed())
      << ",\"pointerVisible\":" << (pc.mouse.Visible() ? "true" : "false") << "\n}\n";
  return out.str();
}

}  // namespace velm
