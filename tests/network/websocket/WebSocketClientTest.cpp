#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../ScriptHarness.h"
#include "JMEngineEnv.h"
#include "JSMorixConfig.h"
#include "LogCapture.h"
#include "PythonPeerProcess.h"
#include "RecordingDelegate.h"
#include "WebSocket.h"
#include "WebSocketSettings.h"

namespace zelo {
namespace {

using test::PythonPeerProcess;
using test::RecordingDelegate;
using Kinds = std::vector<std::string>;

const std::string kServers = std::string(MORIX_SOURCE_DIR) + "/tests/support/servers/";

std::string pattern(size_t n) {
  std::string out(n, '\0');
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(i % 251);
  return out;
}

class WebSocketClientTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { peer = new PythonPeerProcess(kServers + "ws_peer.py"); }
  static void TearDownTestSuite() {
    delete peer;
    peer = nullptr;
  }
  void SetUp() override { ASSERT_NE(peer->port(), 0) << "ws_peer.py did not start"; }

  std::string url(const std::string& path) {
    return "ws://127.0.0.1:" + std::to_string(peer->port()) + path;
  }
  // Opens a client on the path and waits for its open event.
  std::unique_ptr<WebSocket> open(RecordingDelegate& delegate, const std::string& path) {
    auto ws = std::make_unique<WebSocket>();
    ws->init(&delegate, url(path));
    EXPECT_TRUE(delegate.waitFor("open"));
    return ws;
  }

  static PythonPeerProcess* peer;
};

PythonPeerProcess* WebSocketClientTest::peer = nullptr;

TEST_F(WebSocketClientTest, EchoesTextAndBinary) {
  RecordingDelegate d;
  auto ws = open(d, "/echo");
  EXPECT_EQ(ws->state(), WebSocket::kOpen);
  ws->send("hi");
  const unsigned char bytes[] = {0, 1, 2, 255};
  ws->send(bytes, 4);
  ws->send(std::string());
  ASSERT_TRUE(d.waitFor("message", 3));
  auto m = d.messages();
  EXPECT_EQ(m[0].bytes, "hi");
  EXPECT_EQ(m[0].length, 2);
  EXPECT_FALSE(m[0].binary);
  EXPECT_TRUE(m[0].nulAfterText);
  EXPECT_EQ(m[1].bytes, std::string("\0\1\2\xff", 4));
  EXPECT_TRUE(m[1].binary);
  EXPECT_EQ(m[2].length, 0);
  EXPECT_NE(m[0].thread, std::this_thread::get_id());
}

TEST_F(WebSocketClientTest, MessagesSentBeforeOpenAreSentOnOpen) {
  RecordingDelegate d;
  WebSocket ws;
  ws.init(&d, url("/echo"));
  for (int i = 0; i < 5; ++i) ws.send("early" + std::to_string(i));
  ASSERT_TRUE(d.waitFor("message", 5));
  auto m = d.messages();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m[i].bytes, "early" + std::to_string(i));
}

TEST_F(WebSocketClientTest, QueueBeforeOpenIsBounded) {
  test::LogCapture log;
  setWebsocketPendingLimit(2);
  RecordingDelegate d;
  WebSocket ws;
  ws.init(&d, url("/stall"));
  for (int i = 0; i < 4; ++i) ws.send("x");
  setWebsocketPendingLimit(kDefaultWebSocketPendingLimit);
  EXPECT_TRUE(log.contains("message dropped"));
}

TEST_F(WebSocketClientTest, JoinsFragmentsIntoOneMessage) {
  RecordingDelegate d;
  auto ws = open(d, "/fragments");
  ws->send("go");
  ASSERT_TRUE(d.waitFor("message", 2));
  auto m = d.messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].bytes, "abcdef");
  EXPECT_FALSE(m[0].binary);
  EXPECT_EQ(m[1].length, 100000);
  EXPECT_TRUE(m[1].binary);
  EXPECT_EQ(m[1].bytes, pattern(100000));
}

TEST_F(WebSocketClientTest, LargeMessagesArriveWhole) {
  RecordingDelegate d;
  auto ws = open(d, "/big");
  ws->send("100000");
  ws->send("300000");
  ASSERT_TRUE(d.waitFor("message", 2));
  auto m = d.messages();
  EXPECT_EQ(m[0].bytes, pattern(100000));
  EXPECT_EQ(m[1].bytes, pattern(300000));
  EXPECT_TRUE(m[1].binary);
}

TEST_F(WebSocketClientTest, MessageOverTheCapIsAnErrorAndCloses) {
  test::LogCapture log;
  setWebsocketMessageCap(50000);
  RecordingDelegate d;
  auto ws = open(d, "/big");
  ws->send("100000");
  EXPECT_TRUE(d.waitFor("close"));
  setWebsocketMessageCap(kDefaultWebSocketMessageCap);
  EXPECT_EQ(d.kinds(), (Kinds{"open", "error", "close"}));
  EXPECT_TRUE(log.contains("message over 50000 bytes"));
}

TEST_F(WebSocketClientTest, PeerCloseRaisesCloseOnce) {
  RecordingDelegate d;
  WebSocket ws;
  ws.init(&d, url("/close"));
  ASSERT_TRUE(d.waitFor("close"));
  EXPECT_EQ(ws.state(), WebSocket::kClosed);
  ws.close(); // after the peer closed: nothing
  ws.close();
  EXPECT_EQ(d.kinds(), (Kinds{"open", "close"}));
}

TEST_F(WebSocketClientTest, RefusedAndRejectedConnectionsRaiseErrorThenClose) {
  std::string refused;
  {
    // A port that was just free: nothing listens there.
    PythonPeerProcess gone(kServers + "ws_peer.py");
    refused = "ws://127.0.0.1:" + std::to_string(gone.port()) + "/echo";
  }
  for (const std::string& target : {refused, url("/reject"), std::string("ws://server:abc/")}) {
    SCOPED_TRACE(target);
    RecordingDelegate d;
    WebSocket ws;
    ws.init(&d, target);
    ASSERT_TRUE(d.waitFor("close"));
    EXPECT_EQ(d.kinds(), (Kinds{"error", "close"}));
    EXPECT_EQ(d.events()[0].length, 1);
    ws.close(); // state 2: nothing more
    EXPECT_EQ(d.kinds().size(), 2u);
  }
}

TEST_F(WebSocketClientTest, CloseByOwnerReportsCloseOnItsThread) {
  test::LogCapture log;
  RecordingDelegate d;
  auto ws = open(d, "/echo");
  ws->close();
  EXPECT_EQ(ws->state(), WebSocket::kClosed);
  ws->close();
  ws->send("late");
  EXPECT_EQ(d.kinds(), (Kinds{"open", "close"}));
  EXPECT_EQ(d.events()[1].thread, std::this_thread::get_id());
  EXPECT_TRUE(log.contains("websocket connection closed by client"));
}

TEST_F(WebSocketClientTest, CloseDuringAStalledHandshakeReturns) {
  RecordingDelegate d;
  WebSocket ws;
  ws.init(&d, url("/stall"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ws.close();
  EXPECT_EQ(d.kinds(), (Kinds{"close"}));
}

TEST_F(WebSocketClientTest, OriginNeverCarriesUserOrPassword) {
  test::LogCapture log;
  RecordingDelegate d;
  WebSocket ws;
  ws.init(&d, "ws://bob:secret@127.0.0.1:" + std::to_string(peer->port()) + "/headers");
  ASSERT_TRUE(d.waitFor("message"));
  std::string expected = "127.0.0.1:" + std::to_string(peer->port()) + " host=";
  EXPECT_NE(d.messages()[0].bytes.find(expected), std::string::npos) << d.messages()[0].bytes;
  EXPECT_EQ(d.messages()[0].bytes.find("secret"), std::string::npos);
  EXPECT_EQ(ws.origin(), "127.0.0.1:" + std::to_string(peer->port()));
  for (auto& line : log.lines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(WebSocketClientTest, ManySocketsOpenAndCloseAtOnce) {
  constexpr int kCount = 8;
  std::vector<RecordingDelegate> delegates(kCount);
  std::vector<std::unique_ptr<WebSocket>> sockets;
  for (int i = 0; i < kCount; ++i) {
    sockets.push_back(std::make_unique<WebSocket>());
    sockets.back()->init(&delegates[i], url("/echo"));
    sockets.back()->send("n" + std::to_string(i));
  }
  for (int i = 0; i < kCount; ++i) {
    ASSERT_TRUE(delegates[i].waitFor("message"));
    EXPECT_EQ(delegates[i].messages()[0].bytes, "n" + std::to_string(i));
  }
  sockets.clear();
  for (auto& d : delegates) EXPECT_EQ(d.kinds(), (Kinds{"open", "message", "close"}));
}

size_t threadCount() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                           std::filesystem::directory_iterator()));
}

// Every client shares one service thread, however many are open.
TEST_F(WebSocketClientTest, ManySocketsShareOneServiceThread) {
  constexpr int kCount = 50;
  std::vector<RecordingDelegate> delegates(kCount);
  std::vector<std::unique_ptr<WebSocket>> sockets;
  sockets.push_back(std::make_unique<WebSocket>());
  sockets.back()->init(&delegates[0], url("/echo"));
  ASSERT_TRUE(delegates[0].waitFor("open"));
  size_t withOne = threadCount();
  for (int i = 1; i < kCount; ++i) {
    sockets.push_back(std::make_unique<WebSocket>());
    sockets.back()->init(&delegates[i], url("/echo"));
  }
  for (int i = 0; i < kCount; ++i) ASSERT_TRUE(delegates[i].waitFor("open"));
  EXPECT_EQ(threadCount(), withOne);
}

TEST_F(WebSocketClientTest, DestroyWithTrafficAfterClearingTheDelegate) {
  RecordingDelegate d;
  auto ws = open(d, "/big");
  for (int i = 0; i < 20; ++i) ws->send("100000");
  d.waitFor("message");
  ws->setDelegate(nullptr);
  ws.reset();
  size_t seen = d.events().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(d.events().size(), seen);
}

TEST(WebSocketIpv6Test, ConnectsToLoopbackV6) {
  PythonPeerProcess peer(kServers + "ws_peer.py", {"--ipv6"});
  ASSERT_NE(peer.port(), 0);
  RecordingDelegate d;
  WebSocket ws;
  ws.init(&d, "ws://[::1]:" + std::to_string(peer.port()) + "/echo");
  EXPECT_EQ(ws.host(), "::1");
  ASSERT_TRUE(d.waitFor("open"));
  ws.send("six");
  ASSERT_TRUE(d.waitFor("message"));
  EXPECT_EQ(d.messages()[0].bytes, "six");
}

// The proxy is the one a script sets through "morixConfig".
void setProxyFromScript(const std::string& proxy) {
  test::ScriptHarness script(JSMorixConfig::defineJSClass);
  ASSERT_TRUE(script.run("morixConfig.setWebsocketProxy('" + proxy + "');"));
}

TEST(WebSocketProxyTest, TunnelsThroughTheConnectProxy) {
  PythonPeerProcess peer(kServers + "ws_peer.py");
  PythonPeerProcess proxy(kServers + "ws_connect_proxy.py");
  ASSERT_NE(peer.port(), 0);
  ASSERT_NE(proxy.port(), 0);
  setProxyFromScript("127.0.0.1:" + std::to_string(proxy.port()));
  RecordingDelegate d;
  {
    WebSocket ws;
    ws.init(&d, "ws://127.0.0.1:" + std::to_string(peer.port()) + "/echo");
    ws.send("via proxy");
    d.waitFor("message");
  }
  setProxyFromScript("");
  ASSERT_EQ(d.messages().size(), 1u);
  EXPECT_EQ(d.messages()[0].bytes, "via proxy");
  EXPECT_EQ(proxy.readLine(5000), "CONNECT 127.0.0.1:" + std::to_string(peer.port()));
}

} // namespace
} // namespace zelo
