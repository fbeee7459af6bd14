#pragma once
// Watches whether the machine has a route off loopback, reading the route
// table at most once a second from the host's main loop (no thread of its
// own), and reports each change.
//
// Thread: main.
#include <chrono>
#include <string>

namespace zelo {

class JMNetworkListener {
public:
  using Clock = std::chrono::steady_clock;

  explicit JMNetworkListener(std::string routeFile = "/proc/net/route");
  // True when the state differs from the one last seen; reads the table
  // only when a second has passed since the last read.
  bool poll(Clock::time_point now = Clock::now());
  bool reachable() const { return m_reachable; }

private:
  std::string m_routeFile;
  bool m_reachable;
  Clock::time_point m_lastRead;
};

} // namespace zelo
