#pragma once
// The welfare tab, the guides tab and the comment community register their
// storyboard screens here.
#include "BXScreenRegistry.h"

namespace zelo {

void registerCommunityScreens(BXScreenRegistry& registry);

} // namespace zelo
