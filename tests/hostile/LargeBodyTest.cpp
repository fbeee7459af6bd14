// A large body, as a page receives it through the program: its progress
// comes while it arrives, and reading it as text leaves the frame loop
// running.
#include "MorixRun.h"
#include "servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace zelo::test {
namespace {

// A body sent in ten parts 50 ms apart, then 100 MiB of text that arrives
// at once (gzip), read as text while a frame callback notes the longest
// time between two frames.
const char* kLargeBodyGame = R"JS(
var progress = [];
var paced = new XMLHttpRequest();
paced.open('GET', SERVER + '/blob/400000?rate=800000');
paced.responseType = 'arraybuffer';
paced.onprogress = function (e) { progress.push([e.loaded, e.total, e.lengthComputable, paced.readyState]); };
paced.onload = function () {
  var inFlight = progress.slice(0, -1), rising = true;
  for (var i = 1; i < inFlight.length; i++) rising = rising && inFlight[i][0] > inFlight[i - 1][0];
  console.log('RESULT paced ' + paced.response.byteLength + ' progress before its end ' +
              (inFlight.length >= 2 ? 'several' : inFlight.length) + ' rising ' + rising + ' each ' +
              inFlight.map(function (p) { return (p[0] <= p[1]) + ' of ' + p[1] + ' ' + p[2] + ' ' + p[3]; })
                .filter(function (p, i, all) { return all.indexOf(p) === i; }).join());
  readLarge();
};
paced.send();

var last = 0, longest = 0, loaded = false, after = 0;
function tick(now) {
  if (last) longest = Math.max(longest, now - last);
  last = now;
  if (loaded && ++after === 5) console.log('RESULT longest gap within a second ' + (longest < 1000) + ' (' + Math.round(longest) + ' ms)');
  requestAnimationFrame(tick);
}
function readLarge() {
  var large = new XMLHttpRequest();
  large.open('GET', SERVER + '/gzip?text=1&size=' + (100 << 20));
  large.onload = function () {
    loaded = true;
    console.log('RESULT large ' + large.responseText.length);
  };
  large.onerror = function () { console.log('RESULT large error ' + large._code); };
  large.send();
  last = 0;
  requestAnimationFrame(tick);
}
)JS";

TEST(LargeBody, ProgressComesAsItArrivesAndItsTextLeavesFramesRunning) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  ScratchDir game;
  writeGame(game, replacedText(kLargeBodyGame, "SERVER", "'" + server.url("") + "'"));
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    ScratchDir cache;
    MorixRun run = runMorixUntil({game.path(), "--thread-mode", mode, "--cache", cache.path()}, "RESULT longest gap");
    ASSERT_TRUE(run.exited) << run.output;
    // Progress tells what arrived of the announced length, before the ready
    // state moves on: the status is known only with the answer.
    EXPECT_TRUE(has(run, "RESULT paced 400000 progress before its end several rising true each true of 400000 true 1\n"))
        << run.output;
    EXPECT_TRUE(has(run, "RESULT large 104857600\n")) << run.output;
    // Made into text on the script thread, this body held the frames for
    // two seconds and more.
    EXPECT_TRUE(has(run, "RESULT longest gap within a second true")) << run.output;
  }
}

} // namespace
} // namespace zelo::test
