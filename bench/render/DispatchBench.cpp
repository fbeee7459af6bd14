// Dispatch of a recorded stream against a null target, and the same
// virtual calls made directly; each fails unless the target took every call.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "BenchWorkCheck.h"
#include "JMZeloGLDispatch.h"

namespace zelo::bench {
namespace {

// Both benchmarks make the same five calls per round, one from a stream encoded before the timed
// loop and one through the JMZeloGL pointer, so the gap between them is the cost of decoding and
// dispatch. Each builds its World with true and hands it to checkCalls, which expects 200 * 5 =
// 1,000 calls per iteration.
constexpr int kRounds = 200; // 5 commands each

Words recordedStream() {
  Words w;
  const float v[4] = {1, 2, 3, 4};
  for (int i = 0; i < kRounds; ++i) {
    w.op(glcmd::useProgram, {1}).op(glcmd::bindTexture, {3553, 2}).op(glcmd::uniform4f, {3}).f(0.5f).f(0.25f).f(1).f(1);
    // The 16 is the value's length in bytes, one vec4, where the direct call passes a count of 1.
    w.op(glcmd::uniform4fv, {4, 16}).put(v, 16).op(glcmd::drawArrays, {5, 0, 4});
  }
  return w;
}

void checkCalls(benchmark::State& state, World& world) {
  // The cast relies on a World built with true.
  checkBenchWork(state, "calls taken", static_cast<double>(static_cast<NullGL&>(*world.gl).calls),
                 static_cast<double>(state.iterations() * kRounds * 5));
}

void BM_DispatchStream(benchmark::State& state) {
  World world(true);
  Words w = recordedStream();
  for (auto _ : state) {
    JMZeloGLDispatch::runStream(*world.gl, w.bytes.data(), static_cast<uint32_t>(w.bytes.size()), true);
  }
  state.SetItemsProcessed(state.iterations() * kRounds * 5);
  checkCalls(state, world);
}
BENCHMARK(BM_DispatchStream);

void BM_DirectVirtualCalls(benchmark::State& state) {
  World world(true);
  JMZeloGL* gl = world.gl.get();
  // Hides where the pointer came from, so the calls below stay virtual.
  benchmark::DoNotOptimize(gl);
  const float v[4] = {1, 2, 3, 4};
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      gl->useProgram(1);
      gl->bindTexture(3553, 2);
      gl->uniform4f(3, 0.5f, 0.25f, 1, 1);
      gl->uniform4fv(4, 1, v);
      gl->drawArrays(5, 0, 4);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kRounds * 5);
  checkCalls(state, world);
}
BENCHMARK(BM_DirectVirtualCalls);

} // namespace
} // namespace zelo::bench
