/*
 * Gives a tab's root screen its back button and closes the user centre by dismissing the
 * navigation controller around it.
 */
#include "BXSuGoBack.h"

#include "BXScreenHost.h"
#include "JMAccountPlatform.h"
#include "QZVHelperBtn.h"
#include "UINavigationController.h"

#include <gtk/gtk.h>

namespace zelo {

UIButton BXSuGoBack::installBackButton(UIViewController& controller, std::function<void()> action) {
  UIButton button = UIButton::create({0, 0, 25, 25});
  gtk_widget_set_name(button.widget(), "backBtn");
  button.setImage(UIImage::sdkImageNamed("BX_nav_back.png"));
  button.addTarget(std::move(action));
  controller.navigationItem().setLeftBarButtonItem({button});
  return button;
}

// Without a navigation controller nothing happens. The helper button is dealt with in the
// dismissal's callback, which captures nothing and so does not depend on the controller still
// existing. A missing account counts as not having hidden the button.
void BXSuGoBack::closeUserCentre(UIViewController& controller) {
  UINavigationController* navigation = controller.navigationController();
  if (!navigation) return;
  navigation->dismissViewControllerAnimated(true, [] {
    JMAccountPlatform* account = BXScreenHost::shared().account();
    if (!account || !account->session().isHideSuspend) QZVHelperBtn::show();
  });
}

} // namespace zelo
