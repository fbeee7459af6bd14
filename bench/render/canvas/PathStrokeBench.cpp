// A 2D path of N points built and stroked on a 512x512 canvas as one
// stroke, against the same segments as N/100 strokes of 100 points each
// (the baseline: each stroke's cost follows its own segments), in thread
// mode 1, where the script runs on the benchmark's thread. Joins and caps
// are round, so the pieces' strokes cover what the whole one covers; each
// run fails unless it inked exactly the pixels the whole stroke inks.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchScriptGame.h"
#include "BenchWorkCheck.h"

namespace zelo {
namespace {

const char* const kStrokeGame = R"JS(
var canvas = document.createElement('canvas');
canvas.width = canvas.height = 512;
var ctx = canvas.getContext('2d');
ctx.lineJoin = ctx.lineCap = 'round';
ctx.strokeStyle = '#2060c0';
function strokePoints(from, to) {
  ctx.beginPath();
  for (var i = from; i < to; i++) ctx.lineTo(i % 512, (i * 7) % 512 + (i % 3) / 4);
  ctx.stroke();
}
function strokeWhole(n) {
  ctx.clearRect(0, 0, 512, 512);
  strokePoints(0, n);
}
// Each piece starts at the point the one before ended on.
function strokeInPieces(n) {
  ctx.clearRect(0, 0, 512, 512);
  for (var from = 0; from + 1 < n; from += 99) strokePoints(from, Math.min(n, from + 100));
}
function inked() {
  var data = ctx.getImageData(0, 0, 512, 512).data, out = new Uint8Array(512 * 512);
  for (var i = 0; i < out.length; i++) out[i] = data[i * 4 + 3] > 0 ? 1 : 0;
  return out;
}
// The pixels the canvas inked unlike the whole stroke of n points (-1 when
// it inked none).
function unlikeTheWhole(n) {
  var drawn = inked(), count = 0, differing = 0;
  strokeWhole(n);
  var whole = inked();
  for (var i = 0; i < whole.length; i++) {
    count += drawn[i];
    differing += drawn[i] !== whole[i];
  }
  return count ? differing : -1;
}
)JS";

void timeStrokes(benchmark::State& state, const char* strokes) {
  BenchScriptGame game(kStrokeGame);
  for (int i = 0; i < 2; ++i) game.runtime().renderFrame();
  std::string points = "(" + std::to_string(state.range(0)) + ")";
  std::string call = strokes + points;
  for (auto _ : state) benchmark::DoNotOptimize(game.scriptNumber(call.c_str()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  bench::checkBenchWork(state, "pixels inked unlike the whole stroke",
                        game.scriptNumber(("unlikeTheWhole" + points).c_str()), 0);
}

void BM_StrokeOfNPoints(benchmark::State& state) { timeStrokes(state, "strokeWhole"); }
BENCHMARK(BM_StrokeOfNPoints)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_SameSegmentsAsStrokesOf100Points(benchmark::State& state) { timeStrokes(state, "strokeInPieces"); }
BENCHMARK(BM_SameSegmentsAsStrokesOf100Points)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelo
