// A 2D path of 200,000 points, stroked and filled once: the work follows
// the segments' heights, so both draw within seconds where sorting every
// edge that spans a row on each of its sub-rows took minutes.
#include "MorixRun.h"

#include <gtest/gtest.h>

#include <string>

namespace zelo::test {
namespace {

const char* const kLongPath = R"JS(
var c = document.createElement('canvas');
c.width = c.height = 512;
var x = c.getContext('2d');
function path() {
  x.beginPath();
  for (var i = 0; i < 200000; i++) x.lineTo(i % 512, (i * 7) % 512);
}
function alpha(px, py) { return x.getImageData(px, py, 1, 1).data[3]; }
path();
x.stroke();
console.log('RESULT stroked ' + (alpha(5, 35) > 0) + ' ' + (alpha(5, 200) === 0));
x.clearRect(0, 0, 512, 512);
path();
x.fill();
console.log('RESULT filled ' + (alpha(5, 35) > 0));
console.log('RESULT done');
)JS";

TEST(LongPath, StrokesAndFillsInSecondsWhateverItsLength) {
  ScratchDir game;
  writeGame(game, kLongPath);
  MorixRun run = runMorixUntil({game.path()}, "RESULT done", std::chrono::seconds(30));
  EXPECT_TRUE(has(run, "RESULT stroked true true")) << run.output;
  EXPECT_TRUE(has(run, "RESULT filled true")) << run.output;
}

// A scribble's crossings on a 512-wide canvas are counted into cells; on a
// canvas wide enough for its edges to stay few they are kept sorted. Both
// ways give the same pixels, for strokes of every join and for fills.
const char* const kCrowdedPath = R"JS(
function drawn(width, draw) {
  var c = document.createElement('canvas');
  c.width = width; c.height = 512;
  var x = c.getContext('2d'), seed = 7;
  function next() { seed = (seed * 16807) % 2147483647; return seed / 2147483647 * 500 + 6; }
  draw(x);
  x.beginPath();
  for (var i = 0; i < 3000; i++) x.lineTo(next(), next());
  x.stroke();
  x.fill();
  return x.getImageData(0, 0, 512, 512).data;
}
[['miter', 1], ['round', 3.5], ['bevel', 0.4]].forEach(function (c) {
  function style(x) {
    x.lineJoin = c[0]; x.lineWidth = c[1];
    x.strokeStyle = 'rgba(200, 40, 10, 0.7)'; x.fillStyle = 'rgba(20, 90, 200, 0.3)';
  }
  var crowded = drawn(512, style), sorted = drawn(8192, style), differing = 0;
  var most = 0;
  for (var i = 0; i < crowded.length; i++) {
    var by = Math.abs(crowded[i] - sorted[i]);
    differing += by > 0;
    most = Math.max(most, by);
  }
  console.log('RESULT ' + c[0] + ' differing ' + differing + ' most ' + most);
});
console.log('RESULT done');
)JS";

TEST(LongPath, ACrowdedPathDrawsThePixelsTheSortedScanDraws) {
  ScratchDir game;
  writeGame(game, kCrowdedPath);
  MorixRun run = runMorixUntil({game.path()}, "RESULT done", std::chrono::seconds(60));
  for (const char* join : {"miter", "round", "bevel"})
    EXPECT_TRUE(has(run, std::string("RESULT ") + join + " differing 0")) << run.output;
}

} // namespace
} // namespace zelo::test
