#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "JMEngineEnv.h"
#include "LogCapture.h"
#include "PythonPeerProcess.h"
#include "RecordingDelegate.h"
#include "WebSocket.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;
using test::PythonPeerProcess;
using test::RecordingDelegate;
using Kinds = std::vector<std::string>;

const std::string kTlsServers = std::string(MORIX_SOURCE_DIR) + "/tests/support/servers/";

// One test CA and three server leaves, made by openssl for this run; the CA
// sits where the client looks for it, "ca/cacert.pem" under the resource root.
class WebSocketTlsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    root = new fs::path(fs::temp_directory_path() / ("morix_wstls_" + std::to_string(getpid())));
    fs::create_directories(*root / "ca");
    std::string certs = (*root / "certs").string();
    ASSERT_TRUE(test::runShell(kTlsServers + "ws_test_certs.sh " + certs));
    fs::copy_file(*root / "certs" / "cacert.pem", *root / "ca" / "cacert.pem");
    for (const char* leaf : {"good", "selfsigned", "wronghost"})
      peers.push_back(std::make_unique<PythonPeerProcess>(
          kTlsServers + "ws_peer.py",
          std::vector<std::string>{"--cert", certs + "/" + leaf + ".pem", "--key",
                                   certs + "/" + leaf + ".key"}));
  }
  static void TearDownTestSuite() {
    peers.clear();
    fs::remove_all(*root);
    delete root;
  }
  void SetUp() override {
    for (auto& p : peers) ASSERT_NE(p->port(), 0);
    savedRoot = resourceRootPath();
    setResourceRootPath(root->string() + "/");
  }
  void TearDown() override { setResourceRootPath(savedRoot); }

  static std::string url(int peer, const std::string& path = "/echo") {
    return "wss://127.0.0.1:" + std::to_string(peers[peer]->port()) + path;
  }

  static fs::path* root;
  static std::vector<std::unique_ptr<PythonPeerProcess>> peers;
  std::string savedRoot;
};

fs::path* WebSocketTlsTest::root = nullptr;
std::vector<std::unique_ptr<PythonPeerProcess>> WebSocketTlsTest::peers;

TEST_F(WebSocketTlsTest, TrustsALeafOfTheBundledCa) {
  test::LogCapture log;
  RecordingDelegate d;
  WebSocket ws;
  ws.init(&d, url(0));
  EXPECT_EQ(ws.tlsFlags(), 1);
  ASSERT_TRUE(d.waitFor("open"));
  ws.send(std::string(70000, 's'));
  ASSERT_TRUE(d.waitFor("message"));
  EXPECT_EQ(d.messages()[0].bytes, std::string(70000, 's'));
  EXPECT_TRUE(log.contains("find ca file in [" + root->string() + "/ca/cacert.pem]"));
}

TEST_F(WebSocketTlsTest, RefusesSelfSignedAndWrongHostLeaves) {
  for (int peer : {1, 2}) {
    SCOPED_TRACE(peer);
    RecordingDelegate d;
    WebSocket ws;
    ws.init(&d, url(peer));
    ASSERT_TRUE(d.waitFor("close"));
    EXPECT_EQ(d.kinds(), (Kinds{"error", "close"}));
  }
}

TEST_F(WebSocketTlsTest, WithoutTheCaFileStillVerifies) {
  test::LogCapture log;
  setResourceRootPath(root->string() + "/nowhere/");
  RecordingDelegate d;
  WebSocket ws;
  ws.init(&d, url(0));
  ASSERT_TRUE(d.waitFor("close"));
  EXPECT_EQ(d.kinds(), (Kinds{"error", "close"}));
  EXPECT_TRUE(log.contains("can not find ca file in ["));
}

} // namespace
} // namespace zelo
