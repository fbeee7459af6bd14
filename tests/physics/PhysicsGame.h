#pragma once
// Runs a game script with the morix program and answers what it showed:
// the alerts the script raised, in order, and the whole output.
#include "ProgramRun.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zelo::test {

inline std::string readScript(const std::string& name) {
  std::ifstream in(std::string(PHYSICS_SCRIPTS) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One case of a script that sets CASE and shows `name=answer`; `log` is a
// line the case must log (null: none of its own).
struct ScriptCase {
  const char* name;
  const char* answer;
  const char* log;
};

struct GameRun {
  std::string output;
  int status = -1;
  // The text between "<tag>\n" and "\nEND" in the first alert that has it.
  std::string block(const std::string& tag) const {
    size_t start = output.find("[alert] " + tag + "\n");
    if (start == std::string::npos) return {};
    start += 9 + tag.size();
    size_t end = output.find("\nEND", start);
    return end == std::string::npos ? std::string() : output.substr(start, end - start);
  }
  bool saw(const std::string& text) const { return output.find(text) != std::string::npos; }
};

inline GameRun runGame(const std::string& mainJs, int threadMode, int frames = 10) {
  ScratchDir dir;
  {
    std::ofstream out(dir.file("main.js"));
    out << mainJs;
  }
  ScratchDir cache;
  GameRun run;
  run.output = runProgramOutput(MORIX_PROGRAM,
                                dir.path() + " --frames " + std::to_string(frames) + " --thread-mode " +
                                    std::to_string(threadMode) + " --cache " + cache.path(),
                                run.status);
  // Under the sanitizers a memory or undefined-behaviour fault in the
  // program shows in its output whatever the script printed.
  EXPECT_EQ(run.output.find("ERROR: AddressSanitizer"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("runtime error:"), std::string::npos) << run.output;
  return run;
}

} // namespace zelo::test
