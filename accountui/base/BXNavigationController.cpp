/*
 * Gives the bar its look when the view loads, then prepares each pushed screen before the base
 * class stacks it. The back button made on the way leads to this controller's own animated pop.
 */
#include "BXNavigationController.h"

#include "UIButton.h"

#include <gtk/gtk.h>

namespace zelo {

void BXNavigationController::viewDidLoad() {
  UINavigationController::viewDidLoad();
  setTitleColor(UIColor::blackColor());
  setShadowImage(UIImage::imageWithColor(UIColor::colorWithHexString("#f0f0f0")));
  setBarTintColor(UIColor::whiteColor());
}

void BXNavigationController::pushViewController(std::shared_ptr<UIViewController> controller, bool) {
  if (!controller) return;
  // The stack is looked at before the base class adds the controller, so the first screen, with
  // nothing to go back to, gets no button.
  if (!viewControllers().empty()) {
    addbackBtn(*controller);
    controller->hidesBottomBarWhenPushed = true;
  }
  UINavigationController::pushViewController(std::move(controller), true);
}

void BXNavigationController::addbackBtn(UIViewController& controller) {
  UIButton back = UIButton::create({0, 0, 25, 25});
  gtk_widget_set_name(back.widget(), "BX_nav_back.png");
  back.setImage(UIImage::sdkImageNamed("BX_nav_back"));
  back.addTarget([this] { backBtnClick(); });
  controller.navigationItem().setLeftBarButtonItem({back});
}

void BXNavigationController::backBtnClick() { popViewControllerAnimated(true); }

} // namespace zelo
