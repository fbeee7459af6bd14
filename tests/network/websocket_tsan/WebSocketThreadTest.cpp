#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PythonPeerProcess.h"
#include "RecordingDelegate.h"
#include "WebSocket.h"

namespace zelo {
namespace {

// The owner thread queues, closes and destroys clients while their service
// threads deliver: the crossings the thread sanitizer watches.
TEST(WebSocketThreadTest, OwnerAndServiceThreadsMeetOnlyThroughTheirLocks) {
  test::PythonPeerProcess peer(std::string(MORIX_SOURCE_DIR) + "/tests/support/servers/ws_peer.py");
  ASSERT_NE(peer.port(), 0);
  std::string base = "ws://127.0.0.1:" + std::to_string(peer.port());
  constexpr int kClients = 4;
  std::vector<test::RecordingDelegate> delegates(kClients);
  std::vector<std::unique_ptr<WebSocket>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<WebSocket>());
    clients[i]->init(&delegates[i], base + (i % 2 ? "/echo" : "/big"));
  }
  for (int round = 0; round < 100; ++round)
    for (int i = 0; i < kClients; ++i) clients[i]->send(i % 2 ? std::string(512, 'e') : "2000");
  for (int i = 0; i < kClients; ++i) ASSERT_TRUE(delegates[i].waitFor("message", 10));
  clients[0]->close();                 // closed during traffic, delegate kept
  clients[1]->setDelegate(nullptr);    // the owner's way out: delegate first
  clients[1].reset();
  for (int i = 0; i < kClients; ++i)
    if (clients[i]) clients[i]->send("2000");
  clients.clear();
  EXPECT_EQ(delegates[0].kinds().back(), "close");
  EXPECT_EQ(delegates[3].kinds().back(), "close");
}

} // namespace
} // namespace zelo
