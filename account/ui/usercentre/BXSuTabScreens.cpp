/*
 * Registers the tab bar controller and the four other user centre screens, all under one
 * storyboard name, so that the registry can make them by storyboard and identifier.
 */
#include "BXSuTabScreens.h"

#include "BXScreenRegistry.h"
#include "BXSuBillVC.h"
#include "BXSuCouponVC.h"
#include "BXSuSubNameVC.h"
#include "BXSuTabBarVC.h"
#include "BXSuUserVC.h"

namespace zelo {

void registerUserCentreTabScreens(BXScreenRegistry& registry) {
  const char* storyboard = "BXSuTabBarVC";
  // The identifier is what a lookup has to match, so it changes together with its callers.
  registry.registerClass<BXSuTabBarVC>(storyboard, "BXSuTabBarVC");
  registry.registerClass<BXSuUserVC>(storyboard, "BXSuUserVC");
  registry.registerClass<BXSuCouponVC>(storyboard, "BXSuCouponVC");
  registry.registerClass<BXSuBillVC>(storyboard, "BXSuBillVC");
  registry.registerClass<BXSuSubNameVC>(storyboard, "BXSuSubNameVC");
}

} // namespace zelo
