#include <gtest/gtest.h>

#include "../ScriptHarness.h"
#include "JSWebSocket.h"
#include "LogCapture.h"
#include "PythonPeerProcess.h"
#include "WebSocketSettings.h"

namespace zelo {
namespace {

const std::string kPeer = std::string(MORIX_SOURCE_DIR) + "/tests/support/servers/ws_peer.py";

// Each socket made through open() records its events, in order, in `log`.
class JSWebSocketTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { peer = new test::PythonPeerProcess(kPeer); }
  static void TearDownTestSuite() {
    delete peer;
    peer = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(peer->port(), 0);
    ASSERT_TRUE(script.run(R"(
      var log = [];
      function show(m) {
        if (typeof m === 'string') return 'text:' + m;
        return 'bytes:' + Array.prototype.join.call(new Uint8Array(m), ',');
      }
      function open(url) {
        var ws = new MorixWebSocket(url);
        ws.onopen = function(e) { log.push('open:' + JSON.stringify(e) + ':' + this.readyState); };
        ws._onmessage = function(m) { log.push(show(m)); };
        ws.onclose = function(e) { log.push('close:' + e + ':' + this.readyState); };
        ws.onerror = function(e) { log.push('error:' + e + ':' + this.readyState); };
        return ws;
      })"));
  }
  std::string url(const std::string& path) {
    return "'ws://127.0.0.1:" + std::to_string(peer->port()) + path + "'";
  }

  static test::PythonPeerProcess* peer;
  test::ScriptHarness script{JSWebSocket::defineJSClass};
};

test::PythonPeerProcess* JSWebSocketTest::peer = nullptr;

TEST_F(JSWebSocketTest, WithoutArgumentsItIsInertWithStateZero) {
  ASSERT_TRUE(script.run("var ws = new MorixWebSocket(); ws.send('x'); ws.close();"));
  EXPECT_EQ(script.number("ws.readyState"), 0);
  EXPECT_EQ(script.number("ws.timegap"), 0);
}

TEST_F(JSWebSocketTest, EchoesTextBinaryAndViewedBytes) {
  ASSERT_TRUE(script.run("var ws = open(" + url("/echo") + ");"));
  EXPECT_EQ(script.number("ws.readyState"), 1);
  ASSERT_TRUE(script.pumpUntil("log.length == 1"));
  ASSERT_TRUE(script.run(R"(
    ws.send('héllo\u0000end');
    ws.send(new Uint8Array([1, 2, 3, 250]).buffer);
    ws.send(new Uint8Array([9, 8, 7, 6, 5]).subarray(1, 3));
    ws.send(new Float32Array([1]));
  )"));
  ASSERT_TRUE(script.pumpUntil("log.length == 5"));
  EXPECT_EQ(script.text("log.join('|')"),
            std::string("open:\"\":1|text:héllo") + '\0' + "end|bytes:1,2,3,250|bytes:8,7|bytes:0,0,128,63");
}

TEST_F(JSWebSocketTest, MessagesSentBeforeOpenAreNotLost) {
  ASSERT_TRUE(script.run("var ws = open(" + url("/echo") + "); ws.send('first'); ws.send('second');"));
  ASSERT_TRUE(script.pumpUntil("log.length == 3"));
  EXPECT_EQ(script.text("log.join('|')"), "open:\"\":1|text:first|text:second");
}

TEST_F(JSWebSocketTest, CloseByScript) {
  test::LogCapture capture;
  ASSERT_TRUE(script.run("var ws = open(" + url("/echo") + ");"));
  ASSERT_TRUE(script.pumpUntil("log.length == 1"));
  ASSERT_TRUE(script.run("ws.close(); var during = ws.readyState; ws.close();"));
  EXPECT_EQ(script.number("during"), 2);
  EXPECT_EQ(script.number("ws.timegap"), 0);
  ASSERT_TRUE(script.pumpUntil("ws.readyState == 3"));
  script.pumpFor(50);
  EXPECT_EQ(script.text("log.join('|')"), "open:\"\":1");
  EXPECT_TRUE(script.pumpUntil("ws.timegap > 0"));
}

TEST_F(JSWebSocketTest, PeerCloseCallsOnclose) {
  ASSERT_TRUE(script.run("var ws = open(" + url("/close") + ");"));
  ASSERT_TRUE(script.pumpUntil("ws.readyState == 3"));
  script.pumpFor(50);
  EXPECT_EQ(script.text("log.join('|')"), "open:\"\":1|close:error:3");
  EXPECT_TRUE(script.pumpUntil("ws.timegap > 0"));
}

TEST_F(JSWebSocketTest, FailedConnectCallsOnerrorOnly) {
  test::LogCapture capture;
  ASSERT_TRUE(script.run("var a = open(" + url("/reject") + "); var b = open('ws://server:abc/');"));
  ASSERT_TRUE(script.pumpUntil("a.readyState == 3 && b.readyState == 3"));
  script.pumpFor(100);
  EXPECT_EQ(script.text("log.join('|')"), "error:error:3|error:error:3");
  EXPECT_TRUE(capture.contains("JSWebSocketDelegate::onError123( code=1 )"));
}

TEST_F(JSWebSocketTest, MessageOverTheCapEndsWithAnError) {
  setWebsocketMessageCap(1000);
  ASSERT_TRUE(script.run("var ws = open(" + url("/big") + "); ws.send('5000');"));
  bool ended = script.pumpUntil("ws.readyState == 3");
  setWebsocketMessageCap(kDefaultWebSocketMessageCap);
  ASSERT_TRUE(ended);
  script.pumpFor(50);
  EXPECT_EQ(script.text("log.join('|')"), "open:\"\":1|error:error:3");
}

TEST_F(JSWebSocketTest, BinaryTypeOnlyTakesTheTwoNames) {
  ASSERT_TRUE(script.run("var ws = new MorixWebSocket(); var seen = [ws.binaryType];"
                         "ws.binaryType = 'Blob'; seen.push(ws.binaryType);"
                         "ws.binaryType = 'blob'; seen.push(ws.binaryType);"
                         "ws.binaryType = 'arraybuffer'; seen.push(ws.binaryType);"));
  EXPECT_EQ(script.text("seen.join(',')"), ",,blob,arraybuffer");
}

TEST_F(JSWebSocketTest, UnsupportedSendIsAWarning) {
  test::LogCapture capture;
  ASSERT_TRUE(script.run("var ws = open(" + url("/echo") + "); ws.send(42); ws.send({});"));
  EXPECT_TRUE(capture.contains("JSWebSocket::JsSend send不支持的参数!"));
  ASSERT_TRUE(script.pumpUntil("log.length == 1"));
  ASSERT_TRUE(script.run("ws.send('only');"));
  ASSERT_TRUE(script.pumpUntil("log.length == 2"));
  EXPECT_EQ(script.text("log[1]"), "text:only");
}

TEST_F(JSWebSocketTest, ManySocketsAtOnce) {
  ASSERT_TRUE(script.run("var all = []; for (var i = 0; i < 10; ++i) {"
                         "  all.push(open(" + url("/echo") + ")); all[i].send('n' + i); }"));
  ASSERT_TRUE(script.pumpUntil("log.filter(function(e){return e.indexOf('text:') == 0}).length == 10"));
  ASSERT_TRUE(script.run("all.forEach(function(ws){ ws.close(); });"));
  ASSERT_TRUE(script.pumpUntil("all.every(function(ws){ return ws.readyState == 3; })"));
}

TEST_F(JSWebSocketTest, CollectedDuringTrafficItsTasksDoNothing) {
  ASSERT_TRUE(script.run("(function() { var ws = open(" + url("/big") + ");"
                         "  for (var i = 0; i < 30; ++i) ws.send('20000'); })();"));
  // Let the answers queue up as tasks, then collect the socket under them.
  for (int i = 0; i < 200 && script.queued() < 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  script.collect();
  script.pumpFor(200);
  EXPECT_EQ(script.text("log.filter(function(e){return e.indexOf('bytes:') == 0}).length"), "0");
}

TEST(JSWebSocketShutdownTest, ReleasingTheContextClosesOpenSockets) {
  test::PythonPeerProcess peer(kPeer);
  ASSERT_NE(peer.port(), 0);
  auto script = std::make_unique<test::ScriptHarness>(JSWebSocket::defineJSClass);
  ASSERT_TRUE(script->run("var all = []; for (var i = 0; i < 5; ++i) {"
                          "  var ws = new MorixWebSocket('ws://127.0.0.1:" + std::to_string(peer.port()) +
                          "/big'); ws.send('100000'); all.push(ws); }"));
  script->pumpFor(100);
  script.reset();
}

} // namespace
} // namespace zelo
