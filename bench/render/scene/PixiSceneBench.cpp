// CPU time per frame of a PixiJS 7 scene (pixiScene.js after the library,
// fetched from npm as a user's project would) drawn through morix (thread
// mode 1), against a replay of the same frame's GL calls made directly from
// C++ on the same context; the replay is checked to draw the frame's pixels
// exactly. The difference is the library's own script work and what the
// runtime adds between the script and GL.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "NpmPackage.h"
#include "RecordedScene.h"

namespace zelo {
namespace {

// Empty when PixiJS cannot be fetched.
SceneSpec pixiScene() {
  std::string pixi = test::npmPackageFile("pixi.js@7.4.2", "dist/pixi.min.js");
  if (pixi.empty()) return {};
  std::ifstream file(MORIX_SOURCE_DIR "/bench/render/scene/pixiScene.js");
  std::stringstream text;
  text << pixi << "\n" << file.rdbuf();
  // The backdrop and all 2,000 sprites fit in one batch.
  return SceneSpec{.script = text.str(), .size = 320, .draws = 1, .colours = 4};
}

void timePixi(benchmark::State& state, void (*time)(benchmark::State&, const SceneSpec&)) {
  SceneSpec spec = pixiScene();
  if (spec.script.empty()) {
    // No registry: nothing to time, and nothing the run failed at.
    for (auto _ : state) benchmark::DoNotOptimize(spec);
    state.SetLabel("pixi.js could not be fetched from npm");
    return;
  }
  time(state, spec);
}

void BM_PixiSceneThroughMorix(benchmark::State& state) { timePixi(state, timeSceneThroughMorix); }
BENCHMARK(BM_PixiSceneThroughMorix)->Unit(benchmark::kMillisecond);

void BM_PixiSceneReplayedGL(benchmark::State& state) { timePixi(state, timeSceneReplayedGL); }
BENCHMARK(BM_PixiSceneReplayedGL)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelo
