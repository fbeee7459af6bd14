/*
 * Turns repeated route checks into change reports: the constructor takes the first reading, and
 * poll answers true only when a later one differs.
 */
#include "JMNetworkListener.h"

#include "JMDeviceInfo.h"

namespace zelo {

JMNetworkListener::JMNetworkListener(std::string routeFile)
    : m_routeFile(std::move(routeFile)), m_reachable(JMDeviceInfo::hasRoute(m_routeFile)),
      m_lastRead(Clock::now()) {}

bool JMNetworkListener::poll(Clock::time_point now) {
  if (now - m_lastRead < std::chrono::seconds(1)) return false;
  // Stored before the comparison, so an unchanged reading also starts a new second.
  m_lastRead = now;
  bool reachable = JMDeviceInfo::hasRoute(m_routeFile);
  if (reachable == m_reachable) return false;
  m_reachable = reachable;
  return true;
}

} // namespace zelo
