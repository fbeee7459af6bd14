/*
 * Opens a community page on a navigation stack, using a page factory installed from outside. An
 * address from a server reply has to pass BXReplyAddress first.
 */
#include "BXCommunityWeb.h"

#include "BXReplyAddress.h"
#include "BXScreenHost.h"
#include "JMAccountPlatform.h"
#include "UINavigationController.h"

#include <glib.h>

namespace zelo {

// Returns a reference so that the factory can be assigned through it.
BXCommunityWeb::PageMaker& BXCommunityWeb::pageMaker() {
  static PageMaker maker;
  return maker;
}

bool BXCommunityWeb::open(UINavigationController* navigation, const std::string& name, const std::string& url,
                          bool fromReply) {
  if (!navigation) return false;
  JMAccountPlatform* account = BXScreenHost::shared().account();
  // Without an account there is no session to check against, so a reply's address is refused.
  if (fromReply && (!account || !BXReplyAddress::mayOpen(url, account->session()))) {
    g_warning("BXCommunityWeb open: refused an address from a reply");
    return false;
  }
  std::shared_ptr<UIViewController> page = pageMaker() ? pageMaker()(name, url) : nullptr;
  if (!page) return false;
  navigation->pushViewController(page, true);
  return true;
}

} // namespace zelo
