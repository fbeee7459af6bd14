#pragma once
// The navigation controller of one user-centre tab: a BXNavigationController
// held by the tab bar as its child. A dismissal asked of it (or of a screen
// in it) while it presents nothing goes, as for any child controller, to
// the controller that presented the tab bar, which closes the whole user
// centre. Thread: main.
#include "BXNavigationController.h"

namespace zelo {

class BXSuTabNav : public BXNavigationController {
public:
  using BXNavigationController::BXNavigationController;

  void attachTo(UIViewController* tabBar) { setParent(tabBar); }
  void placeIn(CGRect frame) { placeView(frame); }
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {}) override;
};

} // namespace zelo
