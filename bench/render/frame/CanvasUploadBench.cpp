// CPU time per frame of a script that uploads a 1024x512 2D canvas as a
// texture, against the same script uploading the same bytes from a typed
// array (the goal: within 1.5 times), in thread mode 1 (script, stream and
// GL on the benchmark's thread).
#include <benchmark/benchmark.h>

#include <string>

#include "ScriptGameFrames.h"

namespace zelo {
namespace {

// source is 'canvas' or 'array'.
std::string uploadGame(const std::string& source) {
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
var source = ')JS" + source + R"JS(';
function upload() {
  if (source === 'canvas') gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, canvas);
  else gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1024, 512, 0, gl.RGBA, gl.UNSIGNED_BYTE, bytes);
  requestAnimationFrame(upload);
}
requestAnimationFrame(upload);
)JS";
}

void BM_CanvasUpload(benchmark::State& state) {
  timeScriptGameFrames(state, uploadGame("canvas"));
}
BENCHMARK(BM_CanvasUpload)->Unit(benchmark::kMillisecond);

void BM_ArrayUpload(benchmark::State& state) {
  timeScriptGameFrames(state, uploadGame("array"));
}
BENCHMARK(BM_ArrayUpload)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelo
