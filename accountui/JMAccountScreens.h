#pragma once
// Every area of the account screens registers its storyboard screens here.
#include "BXScreenRegistry.h"

namespace zelo {

void registerAccountScreens(BXScreenRegistry& registry);

} // namespace zelo
