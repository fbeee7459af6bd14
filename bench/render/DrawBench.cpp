// A 10,000-draw stream on llvmpipe, and the same GL calls made directly; the
// same stream as a screen's frame, with and without the screen canvas's copy.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <string>

#include "BenchSupport.h"
#include "JMZeloGLDispatch.h"

namespace zelo::bench {
namespace {

// Two recorded streams drive these benchmarks: setUp builds the program, buffer and attribute
// state once, and draws holds 10,000 pairs of a colour change and a four-vertex strip. The setup
// has to run first, because the draws, streamed or direct, rely on the program and buffer it
// leaves bound and on the location it looks up. Each benchmark runs the draws once untimed, then
// times them with a closing glFinish, so rendering is measured as well as submission.
constexpr int kDraws = 10000;

const char* kVertex =
    "attribute vec2 aPos;\nvoid main() { gl_Position = vec4(aPos * 0.05, 0.0, 1.0); }\n";
const char* kFragment =
    "precision mediump float;\nuniform vec4 uColor;\nvoid main() { gl_FragColor = uColor; }\n";

void text(Words& w, uint32_t op, std::initializer_list<int32_t> args, const std::string& s) {
  w.op(op, args);
  // The length word counts the terminating NUL, and zero bytes then pad the text so the next
  // opcode starts on a word boundary: "aPos" gives a length of 5 and takes 8 bytes.
  int32_t n = static_cast<int32_t>(s.size() + 1);
  w.put(&n, 4).put(s.c_str(), s.size() + 1);
  while (w.bytes.size() % 4) w.bytes.push_back(0);
}

// Program 1 (shaders 2, 3), buffer 4, uniform location id 5.
Words setUp() {
  Words w;
  w.op(glcmd::createShader, {2, 35633});
  text(w, glcmd::shaderSource, {2}, kVertex);
  w.op(glcmd::compileShader, {2}).op(glcmd::createShader, {3, 35632});
  text(w, glcmd::shaderSource, {3}, kFragment);
  w.op(glcmd::compileShader, {3}).op(glcmd::createProgram, {1}).op(glcmd::attachShader, {1, 2}).op(glcmd::attachShader, {1, 3});
  // An attribute binding takes effect only when the program is linked, so this has to come before
  // linkProgram.
  text(w, glcmd::bindAttribLocation, {1, 0}, "aPos");
  w.op(glcmd::linkProgram, {1}).op(glcmd::useProgram, {1});
  text(w, glcmd::getUniformLocation, {1, 5}, "uColor");
  const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  // Four corners of two floats make 32 bytes, ordered for a triangle strip.
  w.op(glcmd::createBuffer, {4}).op(glcmd::bindBuffer, {34962, 4}).op(glcmd::bufferData, {34962, 35044, 32}).put(quad, 32);
  w.op(glcmd::enableVertexAttribArray, {0}).op(glcmd::vertexAttribPointer, {0, 2, 5126, 0, 0, 0});
  return w;
}

Words draws() {
  Words w;
  for (int i = 0; i < kDraws; ++i) {
    // Red steps through 0, 1/7 and so on to 6/7, so consecutive draws never set the same colour.
    w.op(glcmd::uniform4f, {5}).f((i % 7) / 7.0f).f(0.5f).f(0.25f).f(1.0f).op(glcmd::drawArrays, {5, 0, 4});
  }
  return w;
}

void run(JMZeloGL& gl, const Words& w) {
  JMZeloGLDispatch::runStream(gl, w.bytes.data(), static_cast<uint32_t>(w.bytes.size()), true);
}

void BM_DrawStream(benchmark::State& state) {
  if (!context().ok()) return state.SkipWithError("no GL context");
  World world(false);
  run(*world.gl, setUp());
  Words w = draws();
  run(*world.gl, w); // the first draws compile the shaders
  // Waits for the warm-up to finish, so that its work isn't charged to the first timed iteration.
  glFinish();
  for (auto _ : state) {
    run(*world.gl, w);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_DrawStream)->Unit(benchmark::kMillisecond);

void BM_DrawDirect(benchmark::State& state) {
  if (!context().ok()) return state.SkipWithError("no GL context");
  World world(false);
  run(*world.gl, setUp());
  // The setup stream stores the real GL location under id 5, so this can only be read after that
  // stream has run.
  GLint location = world.locationIds[5];
  run(*world.gl, draws());
  glFinish();
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      glUniform4f(location, (i % 7) / 7.0f, 0.5f, 0.25f, 1.0f);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_DrawDirect)->Unit(benchmark::kMillisecond);

// The draw stream as one frame on a 960x640 screen: drawn straight into the
// screen (the baseline), and drawn into the screen canvas's own framebuffer
// (id 6, colour renderbuffer 7) that is then copied onto the screen, as the
// browser layer's screen canvas is each frame.
constexpr int32_t kScreenWidth = 960, kScreenHeight = 640;

void screenFrame(benchmark::State& state, bool throughCanvas) {
  if (!context().ok()) return state.SkipWithError("no GL context");
  context().resize(kScreenWidth, kScreenHeight);
  {
    // The enclosing block destroys the World before the context is resized back at the end.
    World world(false);
    run(*world.gl, setUp());
    world.gl->setMainContextSize(kScreenWidth, kScreenHeight);
    if (throughCanvas) {
      Words canvas;
      // Storage and attachment act on what is bound, so each bind comes before the command that
      // depends on it. Framebuffer 6 stays bound afterwards, which is what sends the clear and the
      // draws into the canvas rather than the screen.
      canvas.op(glcmd::createFramebuffer, {6}).op(glcmd::createRenderbuffer, {7}).op(glcmd::bindRenderbuffer, {GL_RENDERBUFFER, 7});
      canvas.op(glcmd::renderbufferStorage, {GL_RENDERBUFFER, GL_RGBA8, kScreenWidth, kScreenHeight}).op(glcmd::bindFramebuffer, {GL_FRAMEBUFFER, 6});
      canvas.op(glcmd::framebufferRenderbuffer, {GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 7}).op(glcmd::showLayers, {1});
      canvas.op(glcmd::placeLayer, {0, 6, kScreenWidth, kScreenHeight, 0, 0, kScreenWidth, kScreenHeight}).f(1);
      run(*world.gl, canvas);
    }
    // The viewport is GL state that doesn't follow a change of surface size, so it is set to cover
    // the whole screen.
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    Words w = draws();
    run(*world.gl, w);
    glFinish();
    for (auto _ : state) {
      glClear(GL_COLOR_BUFFER_BIT);
      run(*world.gl, w);
      // Called in both variants, so the baseline carries the cost of the call too, though it has
      // placed no layer.
      world.gl->copyShownFramebuffer();
      glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
  }
  // Puts back the small size for whatever uses the context next; the early return above happens
  // before any resize.
  context().resize(64, 64);
}
void BM_ScreenFrameDrawnOnScreen(benchmark::State& state) { screenFrame(state, false); }
BENCHMARK(BM_ScreenFrameDrawnOnScreen)->Unit(benchmark::kMillisecond);
void BM_ScreenFrameThroughCanvasCopy(benchmark::State& state) { screenFrame(state, true); }
BENCHMARK(BM_ScreenFrameThroughCanvasCopy)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelo::bench
