#pragma once
// A PC with drive C: on a fresh temporary folder and a shell on it, plus helpers to write script
// files, to fill slots directly and to read what the text screen shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "script/arguments.h"
#include "script/statement_reader.h"
#include "shell/shell.h"
#include "support/temp_folder.h"

namespace velm::testing {

class ScriptFixture : public ::testing::Test {
 protected:
  ScriptFixture() { pc_.dos.MapDrive('C', folder_); }

  // Writes a file of lines ending in CR LF into the drive's root; returns its DOS path.
  std::string WriteScript(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(folder_ / name, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
    return "C:\\" + name;
  }

  // A script of `count` lines: the marker line, then "rem line 2", "rem line 3", ...
  static std::vector<std::string> NumberedScript(int count) {
    std::vector<std::string> lines{"rem Velm_file"};
    for (int i = 2; i <= count; ++i) lines.push_back("rem line " + std::to_string(i));
    return lines;
  }

  // Puts lines into slot s as a loaded script would be, and makes it current.
  void Fill(int s, const std::vector<std::string>& lines) {
    ScriptSlot& slot = shell_.scripts[static_cast<size_t>(s)];
    for (size_t i = 0; i < lines.size() && i < slot.lines.size(); ++i) slot.lines.Set(i, lines[i]);
    slot.lineCount = static_cast<int16_t>(std::min<size_t>(lines.size(), 60));
    slot.programCounter = 0;
    shell_.CurrentSlot = static_cast<int16_t>(s);
    shell_.ScriptCount = static_cast<int16_t>(shell_.ScriptCount + 1);
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) StepScript(shell_);
  }

  ScriptSlot& Slot(int s) { return shell_.scripts[static_cast<size_t>(s)]; }

  int16_t IntVar(int s, const std::string& name) {
    const ScriptSlot& slot = Slot(s);
    for (int i = 1; i <= slot.intCount && i < kVariables; ++i) {
      if (slot.intNames[static_cast<size_t>(i)] == name)
        return slot.intValues[static_cast<size_t>(i)];
    }
    ADD_FAILURE() << "no integer variable " << name;
    return 0;
  }

  std::string StrVar(int s, const std::string& name) {
    const ScriptSlot& slot = Slot(s);
    for (int i = 1; i <= slot.strCount && i < kVariables; ++i) {
      if (slot.strNames[static_cast<size_t>(i)] == name)
        return slot.strValues[static_cast<size_t>(i)];
    }
    ADD_FAILURE() << "no string variable " << name;
    return {};
  }

  // Index of the integer variable named `name` in slot s; 0 when there is none.
  int IntegerNamed(int s, const std::string& name) { return IntegerVariableIndex(Slot(s), name); }

  // How many text rows of the screen show `text`.
  int RowsShowing(const std::string& text) {
    int rows = 0;
    for (int row = 1; row <= pc_.vga.TextRows(); ++row) {
      if (pc_.vga.TextRow(row).find(text) != std::string::npos) ++rows;
    }
    return rows;
  }

  TempFolder temp_;
  std::filesystem::path folder_ = temp_.path();
  Pc pc_;
  Shell shell_{pc_};
};

}  // namespace velm::testing
