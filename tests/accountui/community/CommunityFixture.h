#pragma once
// The stage of the community screen tests: the screen fixture with the
// account platform on the loopback account server as the screens' account,
// the user "ann" logged in.
#include "AccountHarness.h"
#include "BXScreenFixture.h"

#include <string>

namespace zelo::test {

class CommunityFixture : public BXScreenFixture {
protected:
  CommunityFixture();
  ~CommunityFixture() override;

  FakeAccountServer& server() { return m_harness.server(); }
  AccountHarness& harness() { return m_harness; }
  // Pumps (and drains the account replies) until the server has seen count
  // requests to path and their replies have been handled.
  bool waitForRequests(const std::string& path, size_t count = 1);
  size_t requestCount(const std::string& path);
  // The parameters of the last request to path.
  JMJson sent(const std::string& path) { return server().lastRequest(path)["params"]; }
  // Pumps until every request sent has been answered and its reply
  // handled, then runs what is due now (the list ends).
  bool settle();
  // The texts of the toasts on screen.
  std::vector<std::string> toasts();

private:
  AccountHarness m_harness;
};

} // namespace zelo::test
