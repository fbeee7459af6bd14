#pragma once
// A bundle for one program run: the real scripts, interface files and demo
// game, with files of the test's own (config.ini, store.json) beside them.
#include "ProgramRun.h"
#include "ScratchDir.h"
#include "WriteTree.h"

#include <filesystem>
#include <map>
#include <string>

namespace zelo::test {

inline std::string scratchBundle(const ScratchDir& dir, const std::map<std::string, std::string>& files) {
  std::string bundle = dir.file("bundle");
  std::filesystem::create_directories(bundle);
  for (const char* part : {"scripts", "ui", "demo"})
    std::filesystem::create_directory_symlink(std::string(MORIX_SOURCE_DIR) + "/bundle/" + part,
                                              bundle + "/" + part);
  for (const auto& [name, bytes] : files) writeTree(bundle, name, bytes);
  return bundle;
}

// The morix program on a game directory (empty: the bundle's demo).
inline std::string runMorix(const std::string& bundle, const std::string& game,
                            const std::string& cache, int frames) {
  return runProgram(MORIX_PROGRAM, game + " --bundle " + bundle + " --cache " + cache +
                                       " --frames " + std::to_string(frames));
}

} // namespace zelo::test
