// A large body, as a page receives it through the program: its progress
// comes while it arrives, and reading it as text leaves the frame loop
// running.
#include "MorixRun.h"
#include "SanitizedBuild.h"
#include "servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace zelo::test {
namespace {

// A body sent in ten parts 50 ms apart, then two bodies of 64 MiB of text
// that arrive at once (gzip), read as text by XMLHttpRequest and by fetch
// while a frame callback notes the longest time between two frames.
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

var last = 0, longest = 0, left = 2, after = 0;
function tick(now) {
  if (last) longest = Math.max(longest, now - last);
  last = now;
  if (!left && ++after === 5) console.log('RESULT longest gap within half a second ' + (longest < 500) + ' (' + Math.round(longest) + ' ms)');
  requestAnimationFrame(tick);
}
function readLarge() {
  var url = SERVER + '/gzip?text=1&size=' + LARGE;
  var large = new XMLHttpRequest();
  large.open('GET', url);
  large.onload = function () {
    left--;
    console.log('RESULT xhr large ' + large.responseText.length);
  };
  large.onerror = function () { console.log('RESULT xhr large error ' + large._code); };
  large.send();
  fetch(url + '&fetch').then(function (r) { return r.text(); }).then(function (text) {
    left--;
    console.log('RESULT fetch large ' + text.length);
  }, function (e) { console.log('RESULT fetch large ' + e); });
  requestAnimationFrame(tick);
}
)JS";

TEST(LargeBody, ProgressComesAsItArrivesAndItsTextLeavesFramesRunning) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  ScratchDir game;
  // The sanitizer's pass reads smaller bodies and looks at what arrives,
  // not at the time it takes.
  const std::string large = std::to_string((kSanitizedBuild ? 4 : 64) << 20);
  writeGame(game, replacedText(replacedText(kLargeBodyGame, "SERVER", "'" + server.url("") + "'"), "LARGE", large));
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    ScratchDir cache;
    MorixRun run = runMorixUntil({game.path(), "--thread-mode", mode, "--cache", cache.path()}, "RESULT longest gap");
    ASSERT_TRUE(run.exited) << run.output;
    // Progress tells what arrived of the announced length, before the ready
    // state moves on: the status is known only with the answer.
    EXPECT_TRUE(has(run, "RESULT paced 400000 progress before its end several rising true each true of 400000 true 1\n"))
        << run.output;
    EXPECT_TRUE(has(run, "RESULT xhr large " + large + "\n")) << run.output;
    EXPECT_TRUE(has(run, "RESULT fetch large " + large + "\n")) << run.output;
    // Made into text on the script thread, each body held the frames for
    // well over a second.
    if (!kSanitizedBuild) EXPECT_TRUE(has(run, "RESULT longest gap within half a second true")) << run.output;
  }
}

// 200,000 arrays, one inside the other (far past what a native stack could
// recurse through), as a body read as JSON each way: the value arrives as in
// a browser; what walks it by recursion (a page's JSON.stringify) throws a
// RangeError, and the game goes on.
const char* kDeepJsonGame = R"JS(
function depth(v) { var n = 0; while (Array.isArray(v)) { v = v[0]; n++; } return n; }
function stringified(v) { try { return 'length ' + JSON.stringify(v).length; } catch (e) { return e.name; } }
var readers = [
  ['xhrJson', function (url, then) {
    var x = new XMLHttpRequest(); x.open('GET', url); x.responseType = 'json';
    x.onload = function () { then(x.response); }; x.onerror = function () { then('error'); }; x.send();
  }],
  ['xhrTextParsed', function (url, then) {
    var x = new XMLHttpRequest(); x.open('GET', url);
    x.onload = function () { then(JSON.parse(x.responseText)); }; x.onerror = function () { then('error'); }; x.send();
  }],
  ['fetchJson', function (url, then) {
    fetch(url).then(function (r) { return r.json(); }).then(then, function (e) { then(e.name); });
  }]
];
(function next(i) {
  if (i === readers.length) return requestAnimationFrame(function () { console.log('RESULT frames go on'); });
  readers[i][1](URL_DEEP, function (v) {
    // Walking it by recursion takes the engine about a second to refuse:
    // once is enough.
    console.log('RESULT ' + readers[i][0] + ' depth ' + depth(v) + (i ? '' : ' stringify ' + stringified(v)));
    next(i + 1);
  });
})(0);
)JS";

TEST(LargeBody, DeeplyNestedJsonArrivesAndWhatRecursesThrows) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  constexpr size_t kDepth = 200000;
  server.writeFile("deep.json", std::string(kDepth, '[') + std::string(kDepth, ']'));
  ScratchDir game;
  writeGame(game, "var URL_DEEP = '" + server.url("/files/deep.json") + "';\n" + kDeepJsonGame);
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    ScratchDir cache;
    MorixRun run = runMorixUntil({game.path(), "--thread-mode", mode, "--cache", cache.path()}, "RESULT frames go on");
    ASSERT_TRUE(run.exited) << run.output;
    for (const char* result : {"xhrJson depth 200000 stringify RangeError\n", "xhrTextParsed depth 200000\n",
                               "fetchJson depth 200000\n"})
      EXPECT_TRUE(has(run, std::string("RESULT ") + result)) << run.output;
  }
}

} // namespace
} // namespace zelo::test
