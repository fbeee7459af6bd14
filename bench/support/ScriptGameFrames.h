#pragma once
// Times the frames of a game script run by the engine on a headless GL
// context of the benchmark's thread: the product bundle with the run's
// thread mode, the script as the game's main.js, a few frames to settle
// before the timed ones (each finished with glFinish when asked).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "JMHeadlessGL.h"
#include "JMLinuxHost.h"
#include "JMLog.h"
#include "JMSystemConfig.h"
#include "morixRuntime.h"

namespace zelo {

struct ScriptGameRun {
  int size = 64;
  int threadMode = 1;
  int settleFrames = 3;
  bool finishGL = true;
};

inline void timeScriptGameFrames(benchmark::State& state, const std::string& game,
                                 const ScriptGameRun& run = {}) {
  const int size = run.size;
  logLevel = 0;
  JMHeadlessGL gl(size, size);
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("morix-bench-game-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "bundle");
  fs::copy(MORIX_BUNDLE_DIR, root / "bundle", fs::copy_options::recursive);
  std::ofstream(root / "bundle" / "config.ini") << "ThreadMode=" << run.threadMode << "\n";
  fs::create_directories(root / "game");
  std::ofstream(root / "game" / "main.js") << game;
  JMSystemConfig::getInstance().reset();
  {
    JMLinuxHost host((root / "cache").string());
    morixRuntime::Params params;
    params.bundleDir = (root / "bundle").string();
    params.cacheDir = (root / "cache").string();
    params.gameDir = (root / "game").string();
    params.startUrl = "file://" + params.gameDir + "/main.js";
    params.width = size;
    params.height = size;
    params.glRender = true;
    morixRuntime runtime(host, params);
    for (int i = 0; i < run.settleFrames; ++i) runtime.renderFrame();
    for (auto _ : state) {
      runtime.renderFrame();
      if (run.finishGL) glFinish();
    }
  }
  JMSystemConfig::getInstance().reset();
  fs::remove_all(root);
}

} // namespace zelo
