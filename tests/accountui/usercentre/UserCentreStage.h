#pragma once
// The stage of the user-centre screen tests: the screen fixture with an
// account platform on the screens' main queue, talking to the loopback
// account server, a logged-in user "ann", web pages recorded instead of
// shown and addresses recorded instead of opened in a browser.
#include "BXScreenFixture.h"
#include "BXSuWebPageOpener.h"
#include "FakeAccountServer.h"
#include "JMAccountPlatform.h"
#include "ScratchDir.h"

#include <memory>
#include <vector>

namespace zelo::test {

class UserCentreStage : public BXScreenFixture {
protected:
  UserCentreStage();
  ~UserCentreStage() override;

  FakeAccountServer& server() { return *m_server; }
  JMAccountPlatform& platform() { return *m_platform; }
  ShareVale& session() { return m_platform->session(); }

  // Pumps until the server has seen a request for path (false after 10 s).
  bool waitForRequest(const std::string& path);
  // The request log's entries for path.
  std::vector<JMJson> requests(const std::string& path);
  // Pumps until every request sent has been answered and its reply
  // handled (replies that are not awaited).
  bool settle();
  // Puts controller as the root of a navigation controller presented over
  // the stage's root.
  void showInNavigation(std::shared_ptr<UIViewController> controller);
  // The toasts on screen, oldest first.
  std::vector<std::string> toasts();

  std::vector<BXSuWebPageOpener::Page> pages;
  std::vector<std::string> opened;

private:
  ScratchDir m_dir;
  std::unique_ptr<FakeAccountServer> m_server;
  std::unique_ptr<JMAccountPlatform> m_platform;
};

} // namespace zelo::test
