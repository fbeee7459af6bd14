#pragma once
// The web area's storyboard screens: "BXSuTabBarVC"/"BXSuWebVC".
#include "BXScreenRegistry.h"

namespace zelo {

void registerWebScreens(BXScreenRegistry& registry);

} // namespace zelo
