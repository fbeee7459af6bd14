#pragma once
// Times the frames of a game script run by the engine on a headless GL
// context of the benchmark's thread: the product bundle with the run's
// thread mode, the script as the game's main.js, a few frames to settle
// before the timed ones (each finished with glFinish when asked).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <string>

#include "BenchScriptGame.h"

namespace zelo {

struct ScriptGameRun {
  int size = 64;
  int threadMode = 1;
  int settleFrames = 3;
  bool finishGL = true;
  std::string configLines; // more of "config.ini"
};

inline void timeScriptGameFrames(benchmark::State& state, const std::string& game,
                                 const ScriptGameRun& run = {}) {
  BenchScriptGame scriptGame(game, run.size, run.threadMode, run.configLines);
  morixRuntime& runtime = scriptGame.runtime();
  for (int i = 0; i < run.settleFrames; ++i) runtime.renderFrame();
  for (auto _ : state) {
    runtime.renderFrame();
    if (run.finishGL) glFinish();
  }
}

} // namespace zelo
