// Uniform uploads called from script run where the GL commands run, once per
// call and in order, in both thread modes.
#include <thread>
#include <vector>

#include "GLEngine.h"
#include "JMWebGLPlus.h"

namespace zelo::test {
namespace {

// One uniform1f record (location 7, data word 0) in a synced command list;
// each frame uploads the frame's number with it.
const char* kUploadGame = R"JS(
var list = new Int32Array([7, 0, 0, 7, 0, 0, 0]);
var listRef = webglPlus.createArrayBufferRef(list, 1, true, 0);
var ids = new Int32Array([listRef.id]);
var idsRef = webglPlus.createArrayBufferRef(ids, 0, false, 0);
zelogl.setSyncArrayBufferID(idsRef.id);
var n = 0;
morix.setOnDraw(function () {
  counts[1] = 1;
  if (n >= 40) return;
  n++;
  webglPlus.uploadShaderUniformsBuffer(listRef.id, new Float32Array([n]));
  if (n === 40) alert('UPLOADED');
});
)JS";

TEST_P(BothModes, ScriptUploadsRunOnTheGLThreadOncePerCallInOrder) {
  GLEngine engine(GetParam(), {{"main.js", std::string(kEncoderScript) + kUploadGame}});
  ASSERT_TRUE(engine.ok());
  std::vector<float> values;
  bool otherThread = false;
  std::thread::id glThread = std::this_thread::get_id();
  JMWebGLPlus::instanceIfAny()->setters().uniform1f = [&](uint32_t location, float value) {
    if (location == 7) values.push_back(value);
    otherThread |= std::this_thread::get_id() != glThread;
  };
  ASSERT_EQ(engine.waitAlert("UPLOADED"), "");
  for (int i = 0; i < 5; ++i) engine.refresh();
  EXPECT_FALSE(otherThread);
  // The first frame's list may reach the render side one hand-over late.
  ASSERT_GE(values.size(), 39u);
  for (size_t i = 1; i < values.size(); ++i) EXPECT_EQ(values[i], values[i - 1] + 1) << i;
  EXPECT_EQ(values.back(), 40);
}

INSTANTIATE_TEST_SUITE_P(Modes, BothModes, testing::Values(1, 2));

} // namespace
} // namespace zelo::test
