// CPU time per frame of a WebGL scene of 2,000 textured sprites drawn by a
// script through morix (thread mode 1: script, stream and GL on one thread),
// against the same GL calls made directly from C++. Each fails unless its
// program linked and it drew every frame without a GL error.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <string>

#include "BenchWorkCheck.h"
#include "JMHeadlessGL.h"
#include "ScriptGameFrames.h"

namespace zelo {
namespace {

// Goes into the script text and also bounds the C++ loop, so both benchmarks make the same number
// of draws in a frame.
constexpr int kSprites = 2000;
constexpr int kSize = 256;

const char* kVertex =
    "attribute vec2 corner; uniform vec3 place; varying vec2 v;"
    "void main() { v = corner * 0.5 + 0.5; gl_Position = vec4(place.xy + corner * place.z, 0.0, 1.0); }";
const char* kFragment =
    "precision mediump float; uniform sampler2D tex; varying vec2 v;"
    "void main() { gl_FragColor = texture2D(tex, v); }";

// Replaces the first occurrence only. The marker must be there: otherwise find answers npos and
// std::string::replace throws std::out_of_range.
void replace(std::string& text, const std::string& what, const std::string& with) {
  text.replace(text.find(what), what.size(), with);
}

// The setup and the calls of each frame must stay in step with BM_SpritesDirect, or the two times
// no longer compare. The variables gl, p and frame must stay global under these names, because
// BM_SpritesThroughMorix refers to them by name.
std::string spriteGame() {
  std::string game = R"JS(
var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
var gl = screenCanvas.getContext('webgl');
function shader(type, text) { var s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s; }
var p = gl.createProgram();
gl.attachShader(p, shader(gl.VERTEX_SHADER, '@VS@'));
gl.attachShader(p, shader(gl.FRAGMENT_SHADER, '@FS@'));
gl.linkProgram(p);
var quad = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, quad);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
var pixels = new Uint8Array(16 * 16 * 4);
for (var i = 0; i < pixels.length; i++) pixels[i] = (i * 37) & 255;
var t = gl.createTexture();
gl.bindTexture(gl.TEXTURE_2D, t);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 16, 16, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
var corner = gl.getAttribLocation(p, 'corner'), place = gl.getUniformLocation(p, 'place');
var frame = 0;
function draw() {
  frame++;
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.useProgram(p);
  gl.bindBuffer(gl.ARRAY_BUFFER, quad);
  gl.enableVertexAttribArray(corner);
  gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
  for (var i = 0; i < @N@; i++) {
    gl.uniform3f(place, Math.sin(i + frame * 0.01) * 0.9, Math.cos(i * 1.3) * 0.9, 0.02);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  }
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
)JS";
  // Each marker stands once in the script, so one replacement apiece is enough.
  replace(game, "@VS@", kVertex);
  replace(game, "@FS@", kFragment);
  replace(game, "@N@", std::to_string(kSprites));
  return game;
}

void BM_SpritesThroughMorix(benchmark::State& state) {
  ScriptGameRun run;
  run.size = kSize;
  run.frameCounter = "frame";
  run.check = [](benchmark::State& s, BenchScriptGame& game) {
    bench::checkBenchWork(s, "GL errors", game.scriptNumber("gl.getError()"), 0);
    // The link status is a boolean in WebGL; the conditional turns it into a number to compare
    // with 1.
    bench::checkBenchWork(s, "programs linked", game.scriptNumber("gl.getProgramParameter(p, gl.LINK_STATUS) ? 1 : 0"), 1);
  };
  timeScriptGameFrames(state, spriteGame(), run);
}
BENCHMARK(BM_SpritesThroughMorix)->Unit(benchmark::kMillisecond);

// The compile status is not read here: a shader that failed to compile makes the link fail, which
// the caller checks.
GLuint compile(GLenum type, const char* text) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  return s;
}

void BM_SpritesDirect(benchmark::State& state) {
  // Comes before the first GL call, which needs a context, and as the first local it outlives the
  // deletions at the end.
  JMHeadlessGL gl(kSize, kSize);
  GLuint p = glCreateProgram();
  glAttachShader(p, compile(GL_VERTEX_SHADER, kVertex));
  glAttachShader(p, compile(GL_FRAGMENT_SHADER, kFragment));
  glLinkProgram(p);
  GLuint quad = 0, texture = 0;
  glGenBuffers(1, &quad);
  glBindBuffer(GL_ARRAY_BUFFER, quad);
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  unsigned char pixels[16 * 16 * 4];
  // The script's pattern, wrapped to a byte: i = 7 gives 259 & 255 = 3.
  for (int i = 0; i < 16 * 16 * 4; ++i) pixels[i] = static_cast<unsigned char>((i * 37) & 255);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // The default minifying filter reads mipmaps. This texture has only level 0, so without this
  // line it would be incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  GLint corner = glGetAttribLocation(p, "corner"), place = glGetUniformLocation(p, "place");
  // The script sets no viewport, since WebGL starts with one that covers the canvas.
  glViewport(0, 0, kSize, kSize);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    glClear(GL_COLOR_BUFFER_BIT);
    // The program, buffer and attribute are set again on each frame, though nothing changes them,
    // because the script does so too.
    glUseProgram(p);
    glBindBuffer(GL_ARRAY_BUFFER, quad);
    glEnableVertexAttribArray(static_cast<GLuint>(corner));
    glVertexAttribPointer(static_cast<GLuint>(corner), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (int i = 0; i < kSprites; ++i) {
      // Worked out in double and then narrowed, as script numbers are. Sprite 0 on frame 1 lies at
      // x = sin(0.01) * 0.9, about 0.009, and y = 0.9.
      glUniform3f(place, static_cast<float>(std::sin(i + frame * 0.01) * 0.9),
                  static_cast<float>(std::cos(i * 1.3) * 0.9), 0.02f);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    // Waits inside the timed loop, so an iteration includes the drawing itself and not just the
    // queuing of its calls.
    glFinish();
  }
  bench::checkBenchWork(state, "frames drawn", frame, static_cast<double>(state.iterations()));
  // GL holds an error until it is read, so one read here also covers the setup and all the frames.
  bench::checkBenchWork(state, "GL errors", glGetError(), GL_NO_ERROR);
  // Starts at 0, so a query that writes nothing counts as not linked.
  GLint linked = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &linked);
  bench::checkBenchWork(state, "programs linked", linked, 1);
  glDeleteTextures(1, &texture);
  glDeleteBuffers(1, &quad);
  glDeleteProgram(p);
}
BENCHMARK(BM_SpritesDirect)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelo
