#pragma once
// The navigation controller of the login window and of each user-centre
// tab: black titles on a white bar with a "#f0f0f0" shadow line; screens
// pushed onto a non-empty stack get a "BX_nav_back.png" back button and
// hide the bottom bar; every push is animated.
//
// Thread: main.
#include "UINavigationController.h"

namespace zelo {

class BXNavigationController : public UINavigationController {
public:
  using UINavigationController::UINavigationController;

  void viewDidLoad() override;
  void pushViewController(std::shared_ptr<UIViewController> controller, bool animated) override;
  void addbackBtn(UIViewController& controller);
  void backBtnClick();
};

} // namespace zelo
