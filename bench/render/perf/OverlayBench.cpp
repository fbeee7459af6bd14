// A 960 x 640 frame on a headless context with and without the performance
// overlay of 7 line entries (the three built-in ones and four more, 100
// samples each), in the same run:
//   FrameWithoutOverlay  clear and finish
//   FrameWithOverlay     clear, overlay, finish
// The allocations counter counts operator new calls per frame.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "JMHeadlessGL.h"
#include "JMPerfDataRender.h"
#include "JMPerfHUD.h"
#include "JMRegister.h"
#include "JMWebGLPlus.h"
#include "JMZeloGL.h"

namespace {
std::atomic<long> g_allocations{0};
} // namespace

// Counting replacements of the global allocation functions; the compiler
// cannot see that this pair matches.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zelo {
namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;

struct Scene {
  Scene() : gl(kWidth, kHeight) {
    JMWebGLPlus::deleteInstance();
    plus = JMWebGLPlus::getInstance();
    plus->init(1);
    target = std::make_unique<JMZeloGL>(kWidth, kHeight, plus->renderManager(), nullptr,
                                        &objectIds, &locationIds, &registers, plus);
    overlay = std::make_unique<JMPerfDataRender>(*target);
    JMPerfHUD::setGlobalScale(1);
    JMPerfHUD::init();
    for (int id = 10; id < 14; ++id) JMPerfHUD::AddData(id, 0xFF00FFFFu, "", 1, 0);
    for (int i = 0; i < 100; ++i)
      for (int id : {0, 1, 2, 10, 11, 12, 13}) JMPerfHUD::updateData(id, static_cast<float>((i * 7 + id * 13) % 120));
  }
  JMHeadlessGL gl;
  std::vector<uint32_t> objectIds;
  std::vector<int32_t> locationIds;
  JMRegister registers{32};
  JMWebGLPlus* plus;
  std::unique_ptr<JMZeloGL> target;
  std::unique_ptr<JMPerfDataRender> overlay;
};

Scene& scene() {
  static Scene* s = [] {
    setenv("LP_NUM_THREADS", "1", 0);
    return new Scene();
  }();
  return *s;
}

void frame(benchmark::State& state, bool withOverlay) {
  Scene& s = scene();
  if (!s.gl.ok()) {
    state.SkipWithError("no headless GL context");
    return;
  }
  s.overlay->render(); // makes its program and buffers before timing
  long before = 0;
  for (auto _ : state) {
    state.PauseTiming();
    before = g_allocations;
    state.ResumeTiming();
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (withOverlay) s.overlay->render();
    glFinish();
    state.PauseTiming();
    state.counters["allocations"] = static_cast<double>(g_allocations - before);
    state.ResumeTiming();
  }
}

void FrameWithoutOverlay(benchmark::State& state) { frame(state, false); }
void FrameWithOverlay(benchmark::State& state) { frame(state, true); }

BENCHMARK(FrameWithoutOverlay);
BENCHMARK(FrameWithOverlay);

} // namespace
} // namespace zelo

BENCHMARK_MAIN();
