#pragma once
// A scene script drawn through morix (thread mode 1) on a recording target,
// and the checks that let its frame be timed against a replay of the same
// GL calls made directly from C++ on the same context: the recorded frame
// makes the scene's draws, its replay draws the frame's pixels exactly, and
// the picture is a real one (a flat or empty frame fails).
//
// Thread: the benchmark's, which holds the headless GL context.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "BenchWorkCheck.h"
#include "JMMorixRender.h"
#include "RecordingTarget.h"
#include "ScriptGameFrames.h"

namespace zelo {

struct SceneSpec {
  std::string script;
  int size = 320;
  uint64_t draws = 0;   // GL draws a frame of the scene makes
  size_t colours = 200; // a frame shows more distinct colours than this
};

class RecordedScene {
public:
  explicit RecordedScene(const SceneSpec& spec) : m_spec(spec), m_game(spec.script, spec.size) {
    m_target = dynamic_cast<RecordingTarget*>(JMZeloGL::current());
  }
  morixRuntime& runtime() { return m_game.runtime(); }
  RecordingTarget* target() { return m_target; }

  // The scene settled, with one frame recorded and its replay checked.
  bool start(benchmark::State& state) {
    if (!bench::checkBenchWork(state, "recording target in place", m_target != nullptr, 1))
      return false;
    for (int i = 0; i < kSettleFrames; ++i) runtime().renderFrame();
    return recordCheckedFrame(state);
  }

private:
  static constexpr int kSettleFrames = 3;

  // Puts the recording target in the engine's place for the games built in
  // its lifetime.
  struct TargetInPlace {
    TargetInPlace() { JMMorixRender::setTargetFactory(RecordingTarget::make); }
    ~TargetInPlace() { JMMorixRender::setTargetFactory(nullptr); }
  };

  std::vector<unsigned char> readCanvas(GLuint framebuffer) const {
    std::vector<unsigned char> pixels(static_cast<size_t>(m_spec.size) * m_spec.size * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, m_spec.size, m_spec.size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  static size_t distinctColours(const std::vector<unsigned char>& pixels) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
      colours.insert(pixels[i] | pixels[i + 1] << 8 | pixels[i + 2] << 16);
    return colours.size();
  }

  bool recordCheckedFrame(benchmark::State& state) {
    uint64_t before = m_target->draws();
    m_target->startRecording();
    runtime().renderFrame();
    m_target->stopRecording();
    const RecordedGLFrame& frame = m_target->frame();
    if (!bench::checkBenchWork(state, "recorded draws", static_cast<double>(m_target->draws() - before),
                               static_cast<double>(m_spec.draws)))
      return false;
    std::vector<unsigned char> drawn = readCanvas(frame.lastFramebuffer());
    uint64_t draws = frame.replay();
    std::vector<unsigned char> replayed = readCanvas(frame.lastFramebuffer());
    if (!bench::checkBenchWork(state, "replayed draws", static_cast<double>(draws),
                               static_cast<double>(m_spec.draws)))
      return false;
    if (!bench::checkBenchWork(state, "enough scene colours", distinctColours(drawn) > m_spec.colours, 1))
      return false;
    return bench::checkBenchWork(state, "replayed pixels equal", drawn == replayed, 1);
  }

  TargetInPlace m_inPlace;
  SceneSpec m_spec;
  BenchScriptGame m_game;
  RecordingTarget* m_target = nullptr;
};

// Frames drawn by the scene's script through morix, each finished.
inline void timeSceneThroughMorix(benchmark::State& state, const SceneSpec& spec) {
  RecordedScene scene(spec);
  if (!scene.start(state)) return;
  uint64_t before = scene.target()->draws();
  for (auto _ : state) {
    scene.runtime().renderFrame();
    glFinish();
  }
  bench::checkBenchWork(state, "draws", static_cast<double>(scene.target()->draws() - before),
                        static_cast<double>(state.iterations() * spec.draws));
}

// The recorded frame's GL calls replayed, each frame finished.
inline void timeSceneReplayedGL(benchmark::State& state, const SceneSpec& spec) {
  RecordedScene scene(spec);
  if (!scene.start(state)) return;
  const RecordedGLFrame& frame = scene.target()->frame();
  uint64_t draws = 0;
  for (auto _ : state) {
    draws += frame.replay();
    glFinish();
  }
  bench::checkBenchWork(state, "draws", static_cast<double>(draws),
                        static_cast<double>(state.iterations() * spec.draws));
}

} // namespace zelo
