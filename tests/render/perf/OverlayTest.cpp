// The performance overlay over the frames of a game, read back to pixels.
#include <GLES3/gl3.h>

#include "GLEngine.h"
#include "JMPerfHUD.h"
#include "LogCapture.h"

namespace zelo::test {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 560;

std::string scene(const std::string& file) {
  return readFile(std::string(MORIX_SOURCE_DIR) + "/tests/render/frame/scenes/" + file);
}

// A white frame that leaves distinctive GL state behind; the overlay comes
// on at frame 30 with a script line (id 10, opaque blue) fed 200 each frame.
const char* kGame = R"JS(
var p = program('attribute vec2 pos; void main() { gl_Position = vec4(pos, 0.0, 1.0); }',
  'precision mediump float; void main() { gl_FragColor = vec4(1.0); }');
var vertices = buffer(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 1]));
var indices = buffer(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array([0, 1]));
var frames = 0;
every(function () {
  frames++;
  gl.colorMask(true, true, true, true);
  gl.disable(gl.SCISSOR_TEST);
  gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
  gl.clearColor(1, 1, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.useProgram(p);
  gl.bindBuffer(gl.ARRAY_BUFFER, vertices);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 8, 0);
  gl.enable(gl.SCISSOR_TEST);
  gl.scissor(3, 4, 50, 60);
  gl.enable(gl.DEPTH_TEST);
  gl.enable(gl.CULL_FACE);
  gl.disable(gl.BLEND);
  gl.blendFuncSeparate(gl.ONE, gl.ZERO, gl.DST_ALPHA, gl.SRC_COLOR);
  gl.blendEquationSeparate(gl.FUNC_SUBTRACT, gl.FUNC_ADD);
  gl.colorMask(true, false, true, true);
  gl.viewport(7, 8, 90, 100);
  if (frames === 30) { PerfShow(1); PerfAddData(10, 0xFF0000FF, 1, 0); }
  if (frames > 30) PerfUpdateDt(10, 200);
  if (frames === 100) PerfUpdateDt(300, 1);
});
)JS";

std::vector<GLint> glStateNow() {
  std::vector<GLint> state;
  auto ints = [&](GLenum name, int count) {
    GLint values[4] = {};
    glGetIntegerv(name, values);
    state.insert(state.end(), values, values + count);
  };
  for (GLenum name : {GL_CURRENT_PROGRAM, GL_ARRAY_BUFFER_BINDING, GL_ELEMENT_ARRAY_BUFFER_BINDING,
                      GL_VERTEX_ARRAY_BINDING, GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB,
                      GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA, GL_BLEND_EQUATION_RGB,
                      GL_BLEND_EQUATION_ALPHA})
    ints(name, 1);
  ints(GL_VIEWPORT, 4);
  ints(GL_SCISSOR_BOX, 4);
  for (GLenum cap : {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST})
    state.push_back(glIsEnabled(cap));
  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  state.insert(state.end(), mask, mask + 4);
  for (GLenum name : {GL_VERTEX_ATTRIB_ARRAY_ENABLED, GL_VERTEX_ATTRIB_ARRAY_SIZE,
                      GL_VERTEX_ATTRIB_ARRAY_TYPE, GL_VERTEX_ATTRIB_ARRAY_STRIDE,
                      GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING}) {
    GLint value = 0;
    glGetVertexAttribiv(0, name, &value);
    state.push_back(value);
  }
  return state;
}

struct Rgb {
  int r, g, b;
};

Rgb pixel(const std::vector<unsigned char>& rgba, int x, int y) {
  size_t at = (static_cast<size_t>(y) * kWidth + x) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

// Some row within two of y at column x has a pixel that passes.
template <class F>
bool nearRow(const std::vector<unsigned char>& rgba, int x, int y, F passes) {
  for (int row = y - 2; row <= y + 2; ++row)
    if (passes(pixel(rgba, x, row))) return true;
  return false;
}

TEST_P(BothModes, OverlayDrawsTheBoxLinesAndEntriesAndLeavesTheGLStateAlone) {
  LogCapture log;
  GLEngine engine(GetParam(), {{"main.js", scene("common.js") + kGame}}, kWidth, kHeight);
  ASSERT_TRUE(engine.ok()) << engine.gl().error();
  ASSERT_EQ(engine.waitAlert("DRAWN"), "");
  ASSERT_TRUE(engine.runUntil([&] { return engine.render()->framesRendered() >= 15; }));
  std::vector<GLint> without = glStateNow();
  auto plain = engine.gl().readRGBA();
  EXPECT_EQ(pixel(plain, 300, 150).g, 255);

  ASSERT_TRUE(engine.runUntil([&] { return engine.render()->framesRendered() >= 160; }));
  EXPECT_EQ(glStateNow(), without);
  auto rgba = engine.gl().readRGBA();
  // Outside the box the frame is untouched; inside, black at 40 %.
  Rgb outside = pixel(rgba, 50, 50);
  EXPECT_EQ(outside.r + outside.g + outside.b, 3 * 255);
  Rgb box = pixel(rgba, 300, 150);
  EXPECT_NEAR(box.g, 153, 2);
  // The 100 and 167 ms marks, blue at a third, over the box.
  auto blueMark = [](Rgb p) { return p.b > p.r + 40 && p.r < 130; };
  // (Three columns: a spike of a timing line may cross one of them.)
  for (int mark : {100, 167}) {
    int seen = 0;
    for (int x : {150, 300, 450}) seen += nearRow(rgba, x, 500 - mark, blueMark);
    EXPECT_GE(seen, 2) << mark;
  }
  // The script's line at 200 units from the bottom, newest samples on the right.
  auto opaqueBlue = [](Rgb p) { return p.b > 240 && p.r < 20 && p.g < 20; };
  EXPECT_TRUE(nearRow(rgba, 490, 500 - 200, opaqueBlue));
  EXPECT_EQ(JMPerfHUD::orderText(), "0,1,2,10");
  EXPECT_EQ(JMPerfHUD::sampleCount(10), 100);
  EXPECT_EQ(JMPerfHUD::sampleCount(0), 100);
  EXPECT_EQ(JMPerfHUD::sampleCount(2), 100);
  EXPECT_TRUE(log.contains("JMPerfHUD::updateData"));
  EXPECT_TRUE(log.contains("max=256,cur=300"));
}

INSTANTIATE_TEST_SUITE_P(Modes, BothModes, testing::Values(1, 2));

} // namespace
} // namespace zelo::test
