/*
 * Routes a tab's dismissal: a screen the tab itself presents closes first, otherwise the tab bar's
 * presenter gets the request.
 */
#include "BXSuTabNav.h"

namespace zelo {

void BXSuTabNav::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  UIViewController* container = parentViewController();
  // Without a presented container there is nobody to forward to.
  if (presentedViewController() || !container || !container->presentingViewController())
    return BXNavigationController::dismissViewControllerAnimated(animated, std::move(completion));
  container->presentingViewController()->dismissViewControllerAnimated(animated, std::move(completion));
}

} // namespace zelo
