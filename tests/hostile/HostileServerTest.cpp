// Servers that accept a request and never answer: the request fails at the
// first-byte time-out, requests to healthy servers never wait behind it, and
// a WebSocket handshake left unanswered fails at its time-out.
#include "MorixRun.h"
#include "servers/LoopbackHttpServer.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelo::test {
namespace {

// Round k (1 to 5) sends k requests its server never answers and one it
// answers, at place k - 1 among them, and starts the next round once that
// one loaded: the silent ones of every round are still held when the later
// rounds run.
const char* kStuckGame = R"JS(
function get(name, url, done) {
  var request = new XMLHttpRequest();
  request.open('GET', url);
  request.onload = function () { console.log('RESULT ' + name + ' load ' + request.status); if (done) done(); };
  request.onerror = function () { console.log('RESULT ' + name + ' error ' + request.status); };
  request.send();
}
function round(k) {
  if (k > SERVERS.length) return console.log('RESULT done');
  for (var i = 0; i <= k; i++) {
    if (i === k - 1) get('healthy ' + k, SERVERS[k - 1] + '/status/200', function () { round(k + 1); });
    else get('stuck', SERVERS[k - 1] + '/never?' + i);
  }
}
round(1);
)JS";

// Bound well under the default time-outs: no healthy request waited for a
// silent one to give up.
TEST(HostileServers, AHealthyRequestNeverWaitsBehindStuckOnes) {
  std::vector<std::unique_ptr<LoopbackHttpServer>> servers;
  std::string urls;
  for (int k = 1; k <= 5; ++k) {
    servers.push_back(std::make_unique<LoopbackHttpServer>());
    ASSERT_TRUE(servers.back()->running());
    urls += (urls.empty() ? "'" : ", '") + servers.back()->url("") + "'";
  }
  ScratchDir game;
  ScratchDir cache;
  writeGame(game, replacedText(kStuckGame, "SERVERS", "[" + urls + "]"));
  MorixRun run = runMorixUntil({game.path(), "--cache", cache.path()}, "RESULT done", std::chrono::seconds(40));
  ASSERT_TRUE(run.exited) << run.output;
  for (int k = 1; k <= 5; ++k)
    EXPECT_TRUE(has(run, "RESULT healthy " + std::to_string(k) + " load 200")) << k << run.output;
  EXPECT_FALSE(has(run, "RESULT stuck")) << run.output;
}

// Thirty requests to a silent server, held long enough to be seen as held
// up, then one to another, healthy server: it is answered at once.
const char* kManyStuckGame = R"JS(
for (var i = 0; i < 30; i++) {
  var stuck = new XMLHttpRequest();
  stuck.open('GET', SILENT + '/never?' + i);
  stuck.onloadend = function () { console.log('RESULT a stuck one ended'); };
  stuck.send();
}
setTimeout(function () {
  var sent = Date.now(), request = new XMLHttpRequest();
  request.open('GET', HEALTHY + '/status/200');
  request.onloadend = function () {
    console.log('RESULT healthy ' + request.status + ' ' + (Date.now() - sent < 1500 ? 'at once' : 'late'));
  };
  request.send();
}, 2500);
)JS";

TEST(HostileServers, ASilentHostNeverHoldsAnotherHostsRequests) {
  LoopbackHttpServer silent, healthy;
  ASSERT_TRUE(silent.running() && healthy.running());
  ScratchDir game;
  ScratchDir cache;
  writeGame(game, replacedText(replacedText(kManyStuckGame, "SILENT", "'" + silent.url("") + "'"), "HEALTHY",
                               "'" + healthy.url("") + "'"));
  for (int mode : {1, 2}) {
    MorixRun run = runMorixUntil({game.path(), "--thread-mode", std::to_string(mode), "--cache", cache.path()},
                                 "RESULT healthy ", std::chrono::seconds(40));
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_TRUE(has(run, "RESULT healthy 200 at once")) << mode << run.output;
    EXPECT_FALSE(has(run, "RESULT a stuck one ended")) << mode << run.output;
  }
}

const char* kSilentGame = R"JS(
function get(name, url) {
  var request = new XMLHttpRequest();
  request.open('GET', url);
  request.onload = function () { console.log('RESULT ' + name + ' load ' + request.status); };
  request.onerror = function () { console.log('RESULT ' + name + ' error ' + request.status); };
  request.send();
}
for (var i = 1; i <= 3; i++) get('stuck' + i, SERVER + '/never?' + i);
get('healthy', SERVER + '/status/200');
)JS";

TEST(HostileServers, SilentServersFailAtTheFirstByteTimeOut) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  ScratchDir bundle;
  ScratchDir game;
  ScratchDir cache;
  bundleWithConfig(bundle, "DownloadFirstByteTimeout=2");
  writeGame(game, replacedText(kSilentGame, "SERVER", "'" + server.url("") + "'"));
  MorixRun run = runMorixUntil({game.path(), "--bundle", bundle.path(), "--cache", cache.path()}, "RESULT stuck3 ");
  ASSERT_TRUE(run.exited) << run.output;
  for (const char* name : {"stuck1", "stuck2", "stuck3"})
    EXPECT_TRUE(has(run, std::string("RESULT ") + name + " error 0")) << run.output;
  EXPECT_TRUE(has(run, "no answer within 2 s")) << run.output;
  EXPECT_TRUE(has(run, "RESULT healthy load 200")) << run.output;
}

const char* kHandshakeGame = R"JS(
if (SECONDS > 0) morixConfig.setDownloadConnTimeout(SECONDS);
var start = Date.now();
var socket = new WebSocket(BASE + '/never');
socket.onclose = function (e) {
  var waited = (Date.now() - start) / 1000;
  console.log('RESULT closed ' + e.code + (waited >= (SECONDS > 0 ? SECONDS : 15) ? ' not early' : ' early'));
};
)JS";

// The server takes the connection and the upgrade request and says nothing.
TEST(HostileServers, AnUnansweredWebSocketHandshakeFailsAtItsTimeOut) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  std::string base = "ws://127.0.0.1:" + std::to_string(server.port());
  // A set time-out (short: it is waited for in full) and the default one.
  for (int seconds : {2, 0}) {
    SCOPED_TRACE(seconds);
    ScratchDir game;
    ScratchDir cache;
    writeGame(game, replacedText(replacedText(kHandshakeGame, "BASE", "'" + base + "'"), "SECONDS", std::to_string(seconds)));
    MorixRun run = runMorixUntil({game.path(), "--cache", cache.path()}, "RESULT closed");
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_TRUE(has(run, "RESULT closed 1006 not early")) << run.output;
    EXPECT_TRUE(has(run, "took over " + std::to_string(seconds > 0 ? seconds : 15) + " s")) << run.output;
  }
}

} // namespace
} // namespace zelo::test
