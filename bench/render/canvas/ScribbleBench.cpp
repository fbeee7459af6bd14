// A scribble of N random points across a 512x512 canvas, stroked and
// filled as one path, against the baseline of the same points' heights
// spread left to right (x = i * 512 / N, y the scribble's own), a polyline
// that never crosses itself: both paths' edges cross the same sub-rows, so
// the scan conversion visits as many edges for each, and the scribble's
// hundreds of millions of crossings should add little. Thread mode 1,
// where the script runs on the benchmark's thread. Each run fails unless
// its path inked pixels and both paths rise and fall through the same rows
// in all.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchScriptGame.h"
#include "BenchWorkCheck.h"

namespace zelo {
namespace {

const char* const kScribbleGame = R"JS(
var canvas = document.createElement('canvas');
canvas.width = canvas.height = 512;
var ctx = canvas.getContext('2d');
ctx.strokeStyle = ctx.fillStyle = '#2060c0';
function scribble(n) {
  var seed = 1, points = [];
  function next() { seed = (seed * 16807) % 2147483647; return seed / 2147483647 * 512; }
  for (var i = 0; i < n; i++) points.push([next(), next()]);
  return points;
}
function spread(n) {
  return scribble(n).map(function (p, i) { return [i * 512 / n, p[1]]; });
}
function path(points) {
  ctx.clearRect(0, 0, 512, 512);
  ctx.beginPath();
  for (var i = 0; i < points.length; i++) ctx.lineTo(points[i][0], points[i][1]);
}
var made = {};
function pointsOf(kind, n) {
  var key = kind + n;
  return made[key] || (made[key] = kind === 'scribble' ? scribble(n) : spread(n));
}
function stroke(kind, n) { path(pointsOf(kind, n)); ctx.stroke(); }
function fill(kind, n) { path(pointsOf(kind, n)); ctx.fill(); }
// The rows the path's edges rise and fall through, in all.
function heights(points) {
  var sum = 0;
  for (var i = 1; i < points.length; i++) sum += Math.abs(points[i][1] - points[i - 1][1]);
  return sum;
}
function inked() {
  var data = ctx.getImageData(0, 0, 512, 512).data, count = 0;
  for (var i = 3; i < data.length; i += 4) count += data[i] > 0;
  return count;
}
// 0 when the path last drawn inked pixels and the scribble and its spread
// rise and fall through the same rows.
function unlikeWork(n) {
  if (!inked()) return -1;
  return heights(pointsOf('scribble', n)) === heights(pointsOf('spread', n)) ? 0 : 1;
}
)JS";

void timePath(benchmark::State& state, const char* draw, const char* kind) {
  BenchScriptGame game(kScribbleGame);
  for (int i = 0; i < 2; ++i) game.runtime().renderFrame();
  std::string points = std::to_string(state.range(0));
  std::string call = std::string(draw) + "('" + kind + "', " + points + ")";
  for (auto _ : state) benchmark::DoNotOptimize(game.scriptNumber(call.c_str()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::string check = "unlikeWork(" + points + ")";
  bench::checkBenchWork(state, "the path drew nothing, or the scribble and its spread crossed different rows",
                        game.scriptNumber(check.c_str()), 0);
}

void BM_StrokeOfARandomScribble(benchmark::State& state) { timePath(state, "stroke", "scribble"); }
BENCHMARK(BM_StrokeOfARandomScribble)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_StrokeOfItsPointsSpreadLeftToRight(benchmark::State& state) { timePath(state, "stroke", "spread"); }
BENCHMARK(BM_StrokeOfItsPointsSpreadLeftToRight)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_FillOfARandomScribble(benchmark::State& state) { timePath(state, "fill", "scribble"); }
BENCHMARK(BM_FillOfARandomScribble)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_FillOfItsPointsSpreadLeftToRight(benchmark::State& state) { timePath(state, "fill", "spread"); }
BENCHMARK(BM_FillOfItsPointsSpreadLeftToRight)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelo
