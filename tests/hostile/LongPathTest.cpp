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

} // namespace
} // namespace zelo::test
