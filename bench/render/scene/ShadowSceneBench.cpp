// CPU time per frame of a lit scene with two shadow maps and clustered point
// lights (shadowScene.js) drawn by its script through morix (thread mode 1),
// against a replay of the same frame's GL calls made directly from C++ on the
// same context. The replay is checked to draw the frame's pixels exactly.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "RecordedScene.h"

namespace zelo {
namespace {

SceneSpec shadowScene() {
  std::ifstream file(MORIX_SOURCE_DIR "/bench/render/scene/shadowScene.js");
  std::stringstream text;
  text << file.rdbuf();
  // 144 boxes and the ground, drawn into both shadow maps and the canvas.
  return SceneSpec{.script = text.str(), .size = 320, .draws = 145 * 3, .colours = 200};
}

void BM_ShadowSceneThroughMorix(benchmark::State& state) { timeSceneThroughMorix(state, shadowScene()); }
BENCHMARK(BM_ShadowSceneThroughMorix)->Unit(benchmark::kMillisecond);

void BM_ShadowSceneReplayedGL(benchmark::State& state) { timeSceneReplayedGL(state, shadowScene()); }
BENCHMARK(BM_ShadowSceneReplayedGL)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelo
