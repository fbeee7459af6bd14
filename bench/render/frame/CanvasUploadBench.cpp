// CPU time per frame of a script that uploads a 1024x512 2D canvas as a
// texture, against the same script uploading the same bytes from a typed
// array (the goal: within 1.5 times), in thread mode 1 (script, stream and
// GL on the benchmark's thread): the canvas unchanged, and the canvas drawn
// on every frame (a score-sized rectangle) against an array changed every
// frame. Each fails unless every frame uploaded without a GL error and the
// texture read back holds the canvas's (or array's) last pixels.
#include <benchmark/benchmark.h>

#include <string>

#include "ScriptGameFrames.h"

namespace zelo {
namespace {

// source is 'canvas' or 'array'; changing draws on it before each upload.
std::string uploadGame(const std::string& source, bool changing) {
  return R"JS(
var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
var gl = screenCanvas.getContext('webgl');
var canvas = document.createElement('canvas');
canvas.width = 1024;
canvas.height = 512;
var ctx = canvas.getContext('2d');
ctx.fillStyle = '#3080c0';
ctx.fillRect(0, 0, 1024, 512);
ctx.fillStyle = '#e0a020';
ctx.fillRect(100, 100, 600, 200);
var bytes = new Uint8Array(ctx.getImageData(0, 0, 1024, 512).data.buffer);
var t = gl.createTexture();
gl.bindTexture(gl.TEXTURE_2D, t);
var source = ')JS" + source + R"JS(', changing = )JS" + (changing ? "true" : "false") + R"JS(;
var uploads = 0;
function upload() {
  uploads++;
  if (changing && source === 'canvas') {
    ctx.fillStyle = uploads % 2 ? '#20c040' : '#c02040';
    ctx.fillRect(100 + uploads % 50, 40, 96, 32);
  } else if (changing) {
    bytes[(uploads * 4099) % bytes.length] ^= 0xff;
  }
  if (source === 'canvas') gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, canvas);
  else gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1024, 512, 0, gl.RGBA, gl.UNSIGNED_BYTE, bytes);
  requestAnimationFrame(upload);
}
requestAnimationFrame(upload);
function texturePixelsDiffering() {
  var f = gl.createFramebuffer();
  gl.bindFramebuffer(gl.FRAMEBUFFER, f);
  gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, t, 0);
  if (source === 'canvas') bytes = new Uint8Array(ctx.getImageData(0, 0, 1024, 512).data.buffer);
  var out = new Uint8Array(bytes.length);
  gl.readPixels(0, 0, 1024, 512, gl.RGBA, gl.UNSIGNED_BYTE, out);
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  gl.deleteFramebuffer(f);
  var differing = 0;
  for (var i = 0; i < out.length; i++) if (out[i] !== bytes[i]) differing++;
  return differing;
}
)JS";
}

void timeUploads(benchmark::State& state, const std::string& source, bool changing = false) {
  ScriptGameRun run;
  run.frameCounter = "uploads";
  run.check = [](benchmark::State& s, BenchScriptGame& game) {
    bench::checkBenchWork(s, "GL errors", game.scriptNumber("gl.getError()"), 0);
    bench::checkBenchWork(s, "texture bytes unlike the canvas's", game.scriptNumber("texturePixelsDiffering()"), 0);
  };
  timeScriptGameFrames(state, uploadGame(source, changing), run);
}

void BM_CanvasUpload(benchmark::State& state) { timeUploads(state, "canvas"); }
BENCHMARK(BM_CanvasUpload)->Unit(benchmark::kMillisecond);

void BM_ArrayUpload(benchmark::State& state) { timeUploads(state, "array"); }
BENCHMARK(BM_ArrayUpload)->Unit(benchmark::kMillisecond);

void BM_CanvasDrawnEachFrameUpload(benchmark::State& state) { timeUploads(state, "canvas", true); }
BENCHMARK(BM_CanvasDrawnEachFrameUpload)->Unit(benchmark::kMillisecond);

void BM_ArrayChangedEachFrameUpload(benchmark::State& state) { timeUploads(state, "array", true); }
BENCHMARK(BM_ArrayChangedEachFrameUpload)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelo
