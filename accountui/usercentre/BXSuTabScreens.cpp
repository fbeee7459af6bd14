/*
 * Connects the user centre's screens to the code that opens them. Registration makes the screens
 * available by name, and two callbacks let the welfare tab and the helper button reach the tab bar
 * without naming its class.
 */
#include "BXSuTabScreens.h"

#include "BXScreenRegistry.h"
#include "BXSuBillVC.h"
#include "BXSuCouponVC.h"
#include "BXSuSubNameVC.h"
#include "BXSuTabBarVC.h"
#include "BXSuUserVC.h"
#include "BXSuWelfareVC.h"
#include "QZVHelperBtn.h"
#include "QZVWindowManager.h"
#include "UIWindow.h"

namespace zelo {

void registerUserCentreTabScreens(BXScreenRegistry& registry) {
  const char* storyboard = "BXSuTabBarVC";
  registry.registerClass<BXSuTabBarVC>(storyboard, "BXSuTabBarVC");
  registry.registerClass<BXSuUserVC>(storyboard, "BXSuUserVC");
  registry.registerClass<BXSuCouponVC>(storyboard, "BXSuCouponVC");
  registry.registerClass<BXSuBillVC>(storyboard, "BXSuBillVC");
  registry.registerClass<BXSuSubNameVC>(storyboard, "BXSuSubNameVC");
  // The welfare tab's "联系客服" turns to another tab of its tab bar.
  BXSuWelfareVC::tabSwitcher() = [](UIViewController& from, int index) {
    // The search starts at the given controller and climbs its parents; outside a tab bar the call
    // does nothing.
    for (UIViewController* at = &from; at; at = at->parentViewController())
      if (auto* tabs = dynamic_cast<BXSuTabBarVC*>(at)) return tabs->setSelectedIndex(index);
  };
  QZVHelperBtn::setUserCentreOpener([](std::function<void()> logout) {
    UIWindow* top = QZVWindowManager::topWindow();
    // Without a top window or a root controller the tap opens nothing.
    if (UIViewController* root = top ? top->rootViewController() : nullptr)
      BXSuTabBarVC::presentFrom(*root, std::move(logout));
  });
}

} // namespace zelo
