#pragma once
// Going back from the root of a user-centre tab: the back button of the
// navigation bar, and closing the whole user centre with it. Thread: main.
#include "UIButton.h"
#include "UIViewController.h"

#include <functional>

namespace zelo {

class BXSuGoBack {
public:
  // A 25 x 25 button with "BX_nav_back.png" that runs action, installed as
  // controller's left bar item.
  static UIButton installBackButton(UIViewController& controller, std::function<void()> action);
  // Dismisses the navigation controller holding controller, animated; then
  // the helper button shows again unless the player switched it off.
  static void closeUserCentre(UIViewController& controller);
};

} // namespace zelo
