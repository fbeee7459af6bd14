#include <gtest/gtest.h>

#include "../ScriptHarness.h"
#include "JSWebSocket.h"
#include "LogCapture.h"
#include "PythonPeerProcess.h"

namespace zelo {
namespace {

// A script written for a browser's WebSocket, run over the bundle's wrapper.
class WebSocketShimTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(peer.port(), 0);
    ASSERT_TRUE(script.runBundleFile("scripts/runtimePrimordials.js"));
    ASSERT_TRUE(script.runBundleFile("scripts/runtimeNetwork.js"));
    ASSERT_TRUE(script.run("var seen = [];"
                           "function watch(ws) {"
                           "  ws.binaryType = 'arraybuffer';"
                           "  ws.onopen = function(e) { seen.push(e.type + ws.readyState); ws.send('hi'); };"
                           "  ws.addEventListener('message', function(e) {"
                           "    seen.push('msg:' + e.data); ws.close(1000, 'done'); });"
                           "  ws.onerror = function(e) { seen.push(e.type + ws.readyState); };"
                           "  ws.onclose = function(e) { seen.push(e.type + e.code + e.wasClean + ws.readyState); };"
                           "  return ws; }"));
  }
  std::string url(const std::string& path) {
    return "'ws://127.0.0.1:" + std::to_string(peer.port()) + path + "'";
  }

  test::PythonPeerProcess peer{std::string(MORIX_SOURCE_DIR) + "/tests/support/servers/ws_peer.py"};
  test::ScriptHarness script{JSWebSocket::defineJSClass};
};

TEST_F(WebSocketShimTest, OpenMessageAndCloseAsInABrowser) {
  ASSERT_TRUE(script.run("var ws = watch(new WebSocket(" + url("/echo") + "));"
                         "var early = ws.readyState === WebSocket.CONNECTING;"));
  EXPECT_TRUE(script.truth("early"));
  ASSERT_TRUE(script.pumpUntil("seen.length == 3"));
  EXPECT_EQ(script.text("seen.join('|')"), "open1|msg:hi|close1000true3");
}

TEST_F(WebSocketShimTest, FailedConnectGivesErrorThenClose) {
  test::LogCapture log;
  ASSERT_TRUE(script.run("var ws = watch(new WebSocket(" + url("/reject") + "));"));
  ASSERT_TRUE(script.pumpUntil("seen.length == 2"));
  EXPECT_EQ(script.text("seen.join('|')"), "error3|close1006false3");
}

} // namespace
} // namespace zelo
