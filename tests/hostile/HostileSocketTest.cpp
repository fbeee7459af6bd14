// WebSocket peers that misbehave, met by a game run in the program: a
// handshake that never ends, frames that break the protocol, a dropped
// connection, and closes made while connecting.
#include "MorixRun.h"
#include "PythonPeerProcess.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace zelo::test {
namespace {

const char* kSocketGame = R"JS(
morixConfig.setDownloadConnTimeout(1);
function watch(name) {
  var socket = new WebSocket(BASE + '/' + name), seen = [];
  socket.onopen = function () { seen.push('open'); };
  socket.onerror = function () { seen.push('error'); };
  socket.onclose = function (e) {
    seen.push('close ' + e.code + (e.wasClean ? ' clean' : ''));
    console.log('RESULT ' + name + ' ' + seen.join(','));
  };
}
['stall', 'badutf8', 'badframe', 'shortclose', 'hugeframe', 'hugeheader', 'b63frame', 'drop', 'close'].forEach(watch);
var start = Date.now();
for (var i = 0; i < 100; i++) new WebSocket(BASE + '/stall').close();
console.log('RESULT closes-while-connecting ' + (Date.now() - start < 1000 ? 'quick' : 'slow'));
)JS";

std::string withBase(std::string script, const PythonPeerProcess& peer) {
  std::string base = "'ws://127.0.0.1:" + std::to_string(peer.port()) + "'";
  for (size_t at = script.find("BASE"); at != std::string::npos; at = script.find("BASE", at + base.size()))
    script.replace(at, 4, base);
  return script;
}

TEST(HostileSockets, EndWithTheRightEventsAndCloseCodes) {
  PythonPeerProcess peer(std::string(MORIX_SOURCE_DIR) + "/tests/support/servers/ws_peer.py");
  ASSERT_NE(peer.port(), 0);
  ScratchDir game;
  ScratchDir cache;
  writeGame(game, withBase(kSocketGame, peer));
  MorixRun run = runMorixUntil({game.path(), "--cache", cache.path()}, "RESULT stall ");
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_TRUE(has(run, "RESULT stall error,close 1006\n")) << run.output;
  EXPECT_TRUE(has(run, "RESULT badutf8 open,error,close 1007\n")) << run.output;
  EXPECT_TRUE(has(run, "RESULT badframe open,error,close 1002\n")) << run.output;
  EXPECT_TRUE(has(run, "RESULT shortclose open,error,close 1002\n")) << run.output;
  EXPECT_TRUE(has(run, "RESULT hugeframe open,error,close 1009\n")) << run.output;
  EXPECT_TRUE(has(run, "RESULT hugeheader open,error,close 1009\n")) << run.output;
  EXPECT_TRUE(has(run, "RESULT b63frame open,error,close 1009\n")) << run.output;
  EXPECT_TRUE(has(run, "RESULT drop open,close 1006\n")) << run.output;
  EXPECT_TRUE(has(run, "RESULT close open,close 1000 clean\n")) << run.output;
  EXPECT_TRUE(has(run, "RESULT closes-while-connecting quick")) << run.output;
  // What the peer heard back: a close frame with 1007 for the text that is
  // not UTF-8 and with 1009 for the frames announced past the cap, with or
  // without payload, at once; the framing faults (a length with its top
  // bit set among them) drop the connection at once.
  std::string heard;
  for (int line = 0; line < 6; ++line) heard += peer.readLine(5000) + " ";
  EXPECT_NE(heard.find("CLOSE 1009"), heard.rfind("CLOSE 1009")) << heard;
  EXPECT_NE(heard.find("CLOSE 1007"), std::string::npos) << heard;
  EXPECT_NE(heard.find("CLOSE 1006"), std::string::npos) << heard;
}

const char* kManySockets = R"JS(
var open = 0;
for (var i = 0; i < 200; i++) {
  new WebSocket(BASE + '/echo').onopen = function () {
    if (++open === 200) console.log('ALL SOCKETS OPEN');
  };
}
)JS";

// Sockets cost no thread each: 200 open ones run on the program's usual few.
TEST(HostileSockets, ManyOpenSocketsShareOneThread) {
  PythonPeerProcess peer(std::string(MORIX_SOURCE_DIR) + "/tests/support/servers/ws_peer.py");
  ASSERT_NE(peer.port(), 0);
  ScratchDir game;
  ScratchDir cache;
  writeGame(game, withBase(kManySockets, peer));
  size_t threads = 0;
  MorixRunOptions options;
  options.signal = SIGTERM;
  options.signalWhen = "ALL SOCKETS OPEN";
  options.beforeSignal = [&](pid_t pid) {
    std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    threads = static_cast<size_t>(std::distance(std::filesystem::directory_iterator(tasks),
                                                std::filesystem::directory_iterator()));
  };
  MorixRun run = runMorix({game.path(), "--cache", cache.path()}, options);
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_GT(threads, 0u) << run.output;
  EXPECT_LT(threads, 100u);
}

// Sockets that take every descriptor the program may open: the first use
// of Image meets a layer file that cannot be read; once they are closed,
// a later use loads it. The sockets open one after another on the network
// thread, so a busy machine may take a while: every descriptor is taken
// once one of them is refused.
const char* kDescriptorsTaken = R"JS(
var sockets = [], refused = false, waited = 0;
for (var i = 0; i < 300; i++) {
  var socket = new WebSocket(BASE + '/stall');
  socket.onerror = function () { refused = true; };
  sockets.push(socket);
}
(function whenRefused() {
  if (!refused && (waited += 50) < 20000) return setTimeout(whenRefused, 50);
  var during = typeof Image;
  sockets.forEach(function (socket) { socket.close(); });
  sockets = [];
  // Their descriptors come back as the network thread closes them: a
  // loaded machine may take seconds.
  var after = 0;
  (function whenLoaded() {
    if (typeof Image !== 'function' && (after += 50) < 20000) return setTimeout(whenLoaded, 50);
    var loaded = typeof Image === 'function', image = loaded && new Image();
    console.log('RESULT image during ' + during + ', after ' + typeof Image + ' ' + (loaded && image instanceof Image));
  })();
})();
)JS";

TEST(HostileSockets, ALayerUnreadableForWantOfDescriptorsLoadsAtItsNextUse) {
  PythonPeerProcess peer(std::string(MORIX_SOURCE_DIR) + "/tests/support/servers/ws_peer.py");
  ASSERT_NE(peer.port(), 0);
  ScratchDir game;
  writeGame(game, withBase(kDescriptorsTaken, peer));
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit few = before;
  few.rlim_cur = 256;
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    ScratchDir cache;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    MorixRun run = runMorixUntil({game.path(), "--cache", cache.path(), "--thread-mode", mode}, "RESULT image");
    setrlimit(RLIMIT_NOFILE, &before);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_TRUE(has(run, "RESULT image during undefined, after function true")) << run.output;
    EXPECT_TRUE(has(run, "runtimeImage.js cannot be read: Too many open files")) << run.output;
  }
}

} // namespace
} // namespace zelo::test
