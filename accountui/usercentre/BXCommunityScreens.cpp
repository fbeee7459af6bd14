/*
 * Ties the community screens' classes to their identifiers in the one storyboard they share.
 * Registration has to come before a screen is asked for by identifier, and each identifier must
 * match the one used when instantiating.
 */
#include "BXCommunityScreens.h"

#include "BXGiftVC.h"
#include "BXServerVC.h"
#include "BXSuStrategyVC.h"
#include "BXSuWelfareVC.h"
#include "BXWelfareVC.h"

namespace zelo {

void registerCommunityScreens(BXScreenRegistry& registry) {
  const char* storyboard = "BXSuTabBarVC";
  registry.registerClass<BXSuWelfareVC>(storyboard, "BXSuWelfareVC");
  registry.registerClass<BXWelfareVC>(storyboard, "BXWelfareVC");
  registry.registerClass<BXGiftVC>(storyboard, "BXGiftVC");
  registry.registerClass<BXServerVC>(storyboard, "BXServerVC");
  registry.registerClass<BXSuStrategyVC>(storyboard, "BXSuStrategyVC");
}

} // namespace zelo
