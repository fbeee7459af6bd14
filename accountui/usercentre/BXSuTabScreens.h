#pragma once
// Registers the user-centre screens of the tab bar and its home tab under
// the storyboard "BXSuTabBarVC" (the tab bar, the home, coupons, ledgers and
// sub-accounts) and has the helper button's tap open the tab bar with the
// button's logout. Thread: main.
namespace zelo {

class BXScreenRegistry;

void registerUserCentreTabScreens(BXScreenRegistry& registry);

} // namespace zelo
