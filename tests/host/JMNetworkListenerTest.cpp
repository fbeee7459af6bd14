/*
 * Follows a listener that reads a route table from a file and reports changes in reachability;
 * times are passed to poll(), so the test never waits.
 */
#include "JMNetworkListener.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

namespace {

using zelo::JMNetworkListener;
using namespace std::chrono_literals;

TEST(NetworkListener, ReportsEachChangeReadingAtMostOnceASecond) {
  zelo::test::ScratchDir dir;
  const char* header = "Iface\tDestination\tGateway\n";
  // A table with only the loopback interface counts as not reachable.
  std::string table = dir.write("route", std::string(header) + "lo\t0000007F\t00000000\n");
  JMNetworkListener listener(table);
  EXPECT_FALSE(listener.reachable());
  auto start = JMNetworkListener::Clock::now();

  dir.write("route", std::string(header) + "eth0\t00000000\t0100A8C0\n");
  EXPECT_FALSE(listener.poll(start + 500ms)); // too soon to read again
  EXPECT_TRUE(listener.poll(start + 1100ms));
  EXPECT_TRUE(listener.reachable());
  EXPECT_FALSE(listener.poll(start + 2200ms)); // no change

  // With no routes left the state falls back, which is again one change.
  dir.write("route", header);
  EXPECT_TRUE(listener.poll(start + 3300ms));
  EXPECT_FALSE(listener.reachable());
}

} // namespace
