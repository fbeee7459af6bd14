#include "BXCommunityWeb.h"

#include "BXScreenRegistry.h"
#include "BXSuWebVC.h"
#include "JMWebLinks.h"
#include "BXScreenHost.h"
#include "JMAccountPlatform.h"
#include "UINavigationController.h"

#include <glib.h>

namespace zelo {

BXCommunityWeb::PageMaker& BXCommunityWeb::pageMaker() {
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
  if (fromReply && (!account || !JMWebLinks::mayOpenOutside(url, account->session()))) {
    g_warning("BXCommunityWeb open: refused an address from a reply");
    return false;
  }
  std::shared_ptr<UIViewController> page = pageMaker() ? pageMaker()(name, url) : nullptr;
  if (!page) return false;
  navigation->pushViewController(page, true);
  return true;
}

} // namespace zelo
