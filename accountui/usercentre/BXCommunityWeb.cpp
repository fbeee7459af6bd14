/*
 * Opens a web page on a navigation stack, checking first the addresses that came from a server.
 * The page comes from a replaceable maker, so the check and the push stay the same whichever maker
 * is set.
 */
#include "BXCommunityWeb.h"

#include "BXScreenRegistry.h"
#include "BXSuWebVC.h"
#include "JMWebLinks.h"
#include "BXScreenHost.h"
#include "JMAccountPlatform.h"
#include "JMLog.h"
#include "QZVMessage.h"
#include "UINavigationController.h"


namespace zelo {

const char* const BXCommunityWeb::kNoPage = "暂无详情";
const char* const BXCommunityWeb::kRefused = "无法打开该链接";

BXCommunityWeb::PageMaker& BXCommunityWeb::pageMaker() {
  // Made on first use and returned by reference, so assigning to it changes every later open.
  static PageMaker maker = [](const std::string& name, const std::string& url) -> std::shared_ptr<UIViewController> {
    auto page = BXScreenRegistry::shared().instantiateAs<BXSuWebVC>("BXSuTabBarVC", "BXSuWebVC");
    if (!page) return nullptr;
    page->name = name;
    page->url = url;
    page->isShowSuperVc = true;
    return page;
  };
  return maker;
}

bool BXCommunityWeb::open(UINavigationController* navigation, const std::string& name, const std::string& url,
                          bool fromReply) {
  if (!navigation) return false;
  JMAccountPlatform* account = BXScreenHost::shared().account();
  // Without an account there is no session to check against, so a reply's address is refused.
  // Addresses with fromReply false skip this check.
  if (fromReply && (!account || !JMWebLinks::mayOpenOutside(url, account->session()))) {
    JM_LOG_INFO("BXCommunityWeb::open refused an address from a reply: %s", url.c_str());
    QZVMessage::showMessage(std::string(url.empty() ? kNoPage : kRefused), navigation->view());
    return false;
  }
  // An emptied maker counts as no page, and nothing is pushed.
  std::shared_ptr<UIViewController> page = pageMaker() ? pageMaker()(name, url) : nullptr;
  if (!page) return false;
  navigation->pushViewController(page, true);
  return true;
}

} // namespace zelo
