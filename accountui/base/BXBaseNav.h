#pragma once
// The navigation controller of the pay centre: white bar, black bar-item
// titles; the swipe back may start only above the root screen and not
// during a transition; rotation follows the top screen.
//
// Thread: main.
#include "UINavigationController.h"

namespace zelo {

class BXBaseNav : public UINavigationController {
public:
  using UINavigationController::UINavigationController;

  void viewDidLoad() override;
  bool gestureRecognizerShouldBegin() const;
  bool shouldAutorotate() const override;
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
};

} // namespace zelo
