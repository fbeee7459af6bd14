// 1,000 uniforms a frame through one upload list, and through one stream
// opcode each (uniform4fv with its value inline), on the GL target. A frame
// is the writer's encoding into a command buffer plus the dispatch.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSupport.h"
#include "JMArrayBufferManager.h"
#include "JMCommandBuffer.h"
#include "JMZeloGLDispatch.h"

namespace zelo::bench {
namespace {

constexpr int kUniforms = 1000;

struct Uniforms {
  explicit Uniforms(World& world) {
    // One vec4 buffer per uniform, named by data word i; record i sets location id i.
    values.assign(kUniforms * 4, 0.5f);
    list.push_back(0);
    for (int i = 0; i < kUniforms; ++i) {
      int32_t id = world.plus->renderManager()->createArrayBuffer(&values[i * 4], 16, 0, 0);
      data.push_back(id);
      const int32_t record[6] = {0, 12, i, 0, i, 0};
      list.insert(list.end(), record, record + 6);
    }
    list[0] = static_cast<int32_t>(list.size());
    listId = world.plus->renderManager()->createArrayBuffer(list.data(),
                                                            static_cast<int32_t>(list.size() * 4), 1, 0);
    world.locationIds.assign(kUniforms, -1); // inactive locations: GL ignores them
  }
  std::vector<float> values;
  std::vector<int32_t> list;
  std::vector<int32_t> data;
  int32_t listId = 0;
};

void encodeList(JMCommandBuffer& frame, const Uniforms& u) {
  frame.appendInt32(glcmd::uploadShaderUniformsBuffer);
  frame.appendInt32(u.listId);
  frame.appendInt32(kUniforms * 4);
  frame.append(u.data.data(), kUniforms * 4);
}

void encodeOpcodes(JMCommandBuffer& frame, const Uniforms& u) {
  for (int i = 0; i < kUniforms; ++i) {
    frame.appendInt32(glcmd::uniform4fv);
    frame.appendInt32(i);
    frame.appendInt32(16);
    frame.append(&u.values[i * 4], 16);
  }
}

void runFrames(benchmark::State& state, void (*encode)(JMCommandBuffer&, const Uniforms&)) {
  if (!context().ok()) return state.SkipWithError("no GL context");
  World world(false);
  Uniforms u(world);
  JMCommandBuffer frame(102400, 1280);
  for (auto _ : state) {
    frame.rewind();
    encode(frame, u);
    JMZeloGLDispatch::runStream(*world.gl, frame.data(), frame.written(), true);
  }
  state.SetItemsProcessed(state.iterations() * kUniforms);
}

void BM_UniformList(benchmark::State& state) { runFrames(state, encodeList); }
BENCHMARK(BM_UniformList);

void BM_UniformOpcodes(benchmark::State& state) { runFrames(state, encodeOpcodes); }
BENCHMARK(BM_UniformOpcodes);

} // namespace
} // namespace zelo::bench
