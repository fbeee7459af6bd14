#pragma once
// Times the frames of a game script run by the engine on a headless GL
// context of the benchmark's thread: the product bundle with the run's
// thread mode, the script as the game's main.js, a few frames to settle
// before the timed ones (each finished with glFinish when asked), then the
// run's check of what the game did.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <functional>
#include <string>

#include "BenchScriptGame.h"
#include "BenchWorkCheck.h"

namespace zelo {

struct ScriptGameRun {
  int size = 64;
  int threadMode = 1;
  int settleFrames = 3;
  bool finishGL = true;
  std::string configLines; // more of "config.ini"
  // A global of the game counting its frames: the run fails unless it
  // grew by one a timed frame. check, when set, runs after the timed
  // frames and fails the run when the game did not do its work.
  const char* frameCounter = nullptr;
  std::function<void(benchmark::State&, BenchScriptGame&)> check;
};

inline void timeScriptGameFrames(benchmark::State& state, const std::string& game,
                                 const ScriptGameRun& run = {}) {
  BenchScriptGame scriptGame(game, run.size, run.threadMode, run.configLines);
  morixRuntime& runtime = scriptGame.runtime();
  for (int i = 0; i < run.settleFrames; ++i) runtime.renderFrame();
  double before = run.frameCounter ? scriptGame.scriptNumber(run.frameCounter) : 0;
  for (auto _ : state) {
    runtime.renderFrame();
    if (run.finishGL) glFinish();
  }
  if (run.frameCounter) {
    bench::checkBenchWork(state, "game frames run", scriptGame.scriptNumber(run.frameCounter) - before,
                          static_cast<double>(state.iterations()));
  }
  if (run.check) run.check(state, scriptGame);
}

} // namespace zelo
