#pragma once
// Makes the in-SDK web page screens the user centre opens: the page screen
// of the storyboard with its name, address and flags set. Tests install a
// maker of their own so no web view starts. Also the address of the hosted
// customer-service chat page. Thread: main.
#include "ShareVale.h"
#include "UIViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace zelo {

class BXSuWebPageOpener {
public:
  struct Page {
    std::string name;
    std::string url;
    bool isShowSuperVc = false; // pushed: back pops it
    bool isShowMore = false;
  };
  using Maker = std::function<std::shared_ptr<UIViewController>(const Page& page)>;

  // An empty maker restores the storyboard's page screen.
  static void setMaker(Maker maker);
  // Null when no page screen is registered.
  static std::shared_ptr<UIViewController> make(const Page& page);

  // The hosted chat page: the bundle setting "BEXORA_CHAT_URL" (its account
  // identifiers included) with "lang=zh_CN"; empty without the setting.
  static std::string chatPage(ShareVale& session);
};

} // namespace zelo
