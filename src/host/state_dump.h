#pragma once
// The shell's tables as JSON, keys named as the shell names them.

#include <string>

namespace velm {

struct Shell;
struct Pc;

std::string StateJson(const Shell& shell, Pc& pc);
// A byte string as a JSON string literal (bytes above 127 as \u00XX).
std::string JsonString(const std::string& text);

}  // namespace velm
