// CPU time per frame of a lit scene with two shadow maps and clustered point
// lights (shadowScene.js) drawn by its script through morix (thread mode 1),
// against a replay of the same frame's GL calls made directly from C++ on the
// same context. The replay is checked to draw the frame's pixels exactly.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BenchWorkCheck.h"
#include "JMMorixRender.h"
#include "RecordingTarget.h"
#include "ScriptGameFrames.h"

namespace zelo {
namespace {

constexpr int kSceneSize = 320;
constexpr int kSettleFrames = 3;
// 144 boxes and the ground, drawn into both shadow maps and the canvas.
constexpr uint64_t kSceneDraws = 145 * 3;

std::string shadowSceneScript() {
  std::ifstream file(MORIX_SOURCE_DIR "/bench/render/scene/shadowScene.js");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Puts the recording target in the engine's place for the games built in its
// lifetime.
struct RecordingTargetInPlace {
  RecordingTargetInPlace() { JMMorixRender::setTargetFactory(RecordingTarget::make); }
  ~RecordingTargetInPlace() { JMMorixRender::setTargetFactory(nullptr); }
};

class RecordedScene {
public:
  RecordedScene() : m_game(shadowSceneScript(), kSceneSize) {
    m_target = dynamic_cast<RecordingTarget*>(JMZeloGL::current());
  }
  morixRuntime& runtime() { return m_game.runtime(); }
  RecordingTarget* target() { return m_target; }

private:
  RecordingTargetInPlace m_inPlace;
  BenchScriptGame m_game;
  RecordingTarget* m_target = nullptr;
};

std::vector<unsigned char> readCanvas(GLuint framebuffer) {
  std::vector<unsigned char> pixels(kSceneSize * kSceneSize * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glReadPixels(0, 0, kSceneSize, kSceneSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

size_t distinctColours(const std::vector<unsigned char>& pixels) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < pixels.size(); i += 4)
    colours.insert(pixels[i] | pixels[i + 1] << 8 | pixels[i + 2] << 16);
  return colours.size();
}

// Records one frame of the running scene and proves its replay draws the
// same pixels (and a real picture: a flat or empty frame fails).
bool recordCheckedFrame(benchmark::State& state, RecordedScene& scene) {
  RecordingTarget& target = *scene.target();
  uint64_t before = target.draws();
  target.startRecording();
  scene.runtime().renderFrame();
  target.stopRecording();
  const RecordedGLFrame& frame = target.frame();
  if (!bench::checkBenchWork(state, "recorded draws", static_cast<double>(target.draws() - before),
                             kSceneDraws))
    return false;
  std::vector<unsigned char> drawn = readCanvas(frame.lastFramebuffer());
  uint64_t draws = frame.replay();
  std::vector<unsigned char> replayed = readCanvas(frame.lastFramebuffer());
  if (!bench::checkBenchWork(state, "replayed draws", static_cast<double>(draws), kSceneDraws))
    return false;
  if (!bench::checkBenchWork(state, "scene colours over 200", distinctColours(drawn) > 200, 1))
    return false;
  return bench::checkBenchWork(state, "replayed pixels equal", drawn == replayed, 1);
}

// The scene settled, with one frame recorded and its replay checked.
bool startScene(benchmark::State& state, RecordedScene& scene) {
  if (!bench::checkBenchWork(state, "recording target in place", scene.target() != nullptr, 1))
    return false;
  for (int i = 0; i < kSettleFrames; ++i) scene.runtime().renderFrame();
  return recordCheckedFrame(state, scene);
}

void BM_ShadowSceneThroughMorix(benchmark::State& state) {
  RecordedScene scene;
  if (!startScene(state, scene)) return;
  uint64_t before = scene.target()->draws();
  for (auto _ : state) {
    scene.runtime().renderFrame();
    glFinish();
  }
  bench::checkBenchWork(state, "draws", static_cast<double>(scene.target()->draws() - before),
                        static_cast<double>(state.iterations() * kSceneDraws));
}
BENCHMARK(BM_ShadowSceneThroughMorix)->Unit(benchmark::kMillisecond);

void BM_ShadowSceneReplayedGL(benchmark::State& state) {
  RecordedScene scene;
  if (!startScene(state, scene)) return;
  const RecordedGLFrame& frame = scene.target()->frame();
  uint64_t draws = 0;
  for (auto _ : state) {
    draws += frame.replay();
    glFinish();
  }
  bench::checkBenchWork(state, "draws", static_cast<double>(draws),
                        static_cast<double>(state.iterations() * kSceneDraws));
}
BENCHMARK(BM_ShadowSceneReplayedGL)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelo
