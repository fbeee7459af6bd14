/*
 * Colours the navigation bar once the view has loaded, limits when the back swipe may begin, and
 * passes rotation questions to the top screen, falling back to the base class when the stack is
 * empty.
 */
#include "BXBaseNav.h"

namespace zelo {

void BXBaseNav::viewDidLoad() {
  UINavigationController::viewDidLoad();
  setTitleColor(UIColor::blackColor());
  setBarTintColor(UIColor::whiteColor());
}

bool BXBaseNav::gestureRecognizerShouldBegin() const {
  // The root has no screen below it to go back to.
  if (viewControllers().size() == 1) return false;
  return !isTransitioning();
}

bool BXBaseNav::shouldAutorotate() const {
  UIViewController* top = topViewController();
  return top ? top->shouldAutorotate() : UINavigationController::shouldAutorotate();
}

UIInterfaceOrientationMask BXBaseNav::supportedInterfaceOrientations() const {
  UIViewController* top = topViewController();
  return top ? top->supportedInterfaceOrientations() : UINavigationController::supportedInterfaceOrientations();
}

} // namespace zelo
