#pragma once
// The in-SDK web pages the user centre opens and their addresses. The page
// screen belongs to the web area, which installs a maker; without one no
// page is made (a web tab stays empty). Values inserted into the addresses'
// queries are percent-encoded. Thread: main.
#include "ShareVale.h"
#include "UIViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace zelo {

struct BXSuWebPage {
  std::string name;
  std::string url;
  bool isShowSuperVc = false; // pushed: back pops it
  bool isShowMore = false;
};

class BXSuWebPages {
public:
  using Maker = std::function<std::shared_ptr<UIViewController>(const BXSuWebPage& page)>;

  static void setMaker(Maker maker);
  // Null without a maker.
  static std::shared_ptr<UIViewController> make(const BXSuWebPage& page);

  // The task page, signed with the session's web key at the login time t
  // (Unix seconds as text).
  static std::string taskPage(ShareVale& session, const std::string& t);
  static std::string servicePage(ShareVale& session);
  // The account server's base address followed by path.
  static std::string onServer(ShareVale& session, const std::string& path);
  // The hosted customer-service chat page: the bundle setting
  // "BEXORA_CHAT_URL" (sysNum and sourceId included) with "lang=zh_CN".
  static std::string chatPage(ShareVale& session);
};

} // namespace zelo
