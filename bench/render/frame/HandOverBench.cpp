// The frame hand-over and the synchronous queries against their natural
// baselines, measured in the same run:
//   - lock-step empty frames (script thread submits, GL thread renders)
//     against a bare two-thread condition-variable ping-pong;
//   - a synchronous query in thread mode 2 against the same ping-pong;
//   - a synchronous query in thread mode 1 against a direct glGetIntegerv.
// Each fails unless every frame, query or exchange of its loop happened.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "BenchWorkCheck.h"
#include "JMCommandBuffer.h"
#include "JMHeadlessGL.h"
#include "JMMorixRender.h"
#include "JMSystemConfig.h"
#include "JMWebGLPlus.h"

namespace zelo {
namespace {

// One token passed back and forth between two threads.
class PingPong {
public:
  void pass(int to) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_turn = to;
    m_condition.notify_all();
  }
  bool waitFor(int turn) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait(lock, [&] { return m_turn == turn || m_stop; });
    return !m_stop;
  }
  void stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    m_condition.notify_all();
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_condition;
  int m_turn = 0;
  bool m_stop = false;
};

void checkEachIteration(benchmark::State& state, const char* what, double done) {
  bench::checkBenchWork(state, what, done, static_cast<double>(state.iterations()));
}

void BM_PingPong(benchmark::State& state) {
  PingPong pingPong;
  int64_t answered = 0;
  std::thread other([&] {
    while (pingPong.waitFor(1)) {
      ++answered;
      pingPong.pass(0);
    }
  });
  for (auto _ : state) {
    pingPong.pass(1);
    pingPong.waitFor(0);
  }
  pingPong.stop();
  other.join();
  checkEachIteration(state, "exchanges answered", static_cast<double>(answered));
}
BENCHMARK(BM_PingPong)->UseRealTime();

// A render object of the given mode over a fresh module, on a context made
// current on the calling thread.
struct RenderSide {
  explicit RenderSide(int mode) : gl(16, 16) {
    JMSystemConfig::getInstance().threadMode = mode;
    JMSystemConfig::getInstance().limitMode = 1;
    JMWebGLPlus::deleteInstance();
    JMWebGLPlus::getInstance()->init(mode);
    render = std::make_unique<JMMorixRender>(*JMWebGLPlus::getInstance());
  }
  ~RenderSide() {
    render.reset();
    JMWebGLPlus::deleteInstance();
  }
  JMHeadlessGL gl;
  std::unique_ptr<JMMorixRender> render;
};

void BM_LockStepEmptyFrames(benchmark::State& state) {
  RenderSide side(2);
  std::atomic<bool> running{true};
  std::thread script([&] {
    JMCommandBuffer buffer(JMIGLRender::kCommandBufferSize, JMIGLRender::kCommandBufferGrowth);
    while (running) side.render->submitFrame(buffer, nullptr, nullptr);
  });
  // The first frame comes once the script thread runs, which a busy machine
  // may start later than one frame's wait: timing starts after it.
  while (side.render->framesRendered() == 0) side.render->renderFrame();
  uint64_t before = side.render->framesRendered();
  for (auto _ : state) side.render->renderFrame();
  checkEachIteration(state, "frames rendered", static_cast<double>(side.render->framesRendered() - before));
  running = false;
  side.render->stopRender();
  script.join();
}
BENCHMARK(BM_LockStepEmptyFrames)->UseRealTime();

void BM_SyncQueryMode2(benchmark::State& state) {
  std::unique_ptr<RenderSide> side;
  std::atomic<bool> ready{false};
  std::atomic<bool> running{true};
  std::thread glThread([&] {
    side = std::make_unique<RenderSide>(2);
    ready = true;
    while (running) side->render->renderFrame();
  });
  while (!ready) std::this_thread::yield();
  GLint value = 0;
  int64_t answered = 0;
  for (auto _ : state) {
    side->render->postSyncTask([&] { glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value); });
    answered += value > 0;
    value = 0;
    benchmark::DoNotOptimize(value);
  }
  checkEachIteration(state, "queries answered", static_cast<double>(answered));
  running = false;
  side->render->stopRender();
  glThread.join();
  side.reset();
}
BENCHMARK(BM_SyncQueryMode2)->UseRealTime();

void BM_SyncQueryMode1(benchmark::State& state) {
  RenderSide side(1);
  GLint value = 0;
  int64_t answered = 0;
  for (auto _ : state) {
    side.render->postSyncTask([&] { glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value); });
    answered += value > 0;
    value = 0;
    benchmark::DoNotOptimize(value);
  }
  checkEachIteration(state, "queries answered", static_cast<double>(answered));
}
BENCHMARK(BM_SyncQueryMode1);

void BM_DirectGetInteger(benchmark::State& state) {
  JMHeadlessGL gl(16, 16);
  GLint value = 0;
  int64_t answered = 0;
  for (auto _ : state) {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    answered += value > 0;
    value = 0;
    benchmark::DoNotOptimize(value);
  }
  checkEachIteration(state, "queries answered", static_cast<double>(answered));
}
BENCHMARK(BM_DirectGetInteger);

} // namespace
} // namespace zelo

BENCHMARK_MAIN();
