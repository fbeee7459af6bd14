#pragma once
// Runs a game script in the whole engine and collects what it reports with
// report(name, value): a map of names to the values' string forms, and the
// engine's log lines under "#log".
#include <map>
#include <sstream>
#include <string>

#include "GLEngine.h"
#include "LogCapture.h"

namespace zelo::test {

using Reports = std::map<std::string, std::string>;

inline Reports runAndCollect(const std::string& body, int threadMode = 2) {
  std::string script = R"JS(
var reports = [];
function report(name, value) { reports.push(name + '=' + value); }
function bitsOf(f32) { return Array.prototype.map.call(new Uint32Array(f32.buffer, f32.byteOffset, f32.length), function (b) { return b.toString(16); }).join(','); }
)JS" + body + "\nalert('REPORTS\\n' + reports.join('\\n'));\n";
  LogCapture log;
  GLEngine engine(threadMode, {{"main.js", script}});
  std::string text = engine.waitAlert("REPORTS\n");
  if (text.empty()) {
    std::string lines;
    for (const auto& line : log.lines()) lines += line + "\n";
    for (const auto& alert : engine.alerts()) lines += alert + "\n";
    ADD_FAILURE() << "the script reported nothing:\n" << lines;
  }
  Reports out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  for (const auto& line : log.lines()) out["#log"] += line + "\n";
  return out;
}

} // namespace zelo::test
