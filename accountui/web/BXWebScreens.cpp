/*
 * Makes the web page screen available to the registry under its storyboard names.
 */
#include "BXWebScreens.h"

#include "BXSuWebVC.h"

namespace zelo {

void registerWebScreens(BXScreenRegistry& registry) { registry.registerClass<BXSuWebVC>("BXSuTabBarVC", "BXSuWebVC"); }

} // namespace zelo
