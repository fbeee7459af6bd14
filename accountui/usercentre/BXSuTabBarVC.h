#pragma once
// The root of the user centre: five tabs (home, welfare, tasks, guides,
// customer service), each the root of its own navigation controller, over a
// bottom strip of tab buttons. It closes when a tab's root goes back (the
// request reaches the controller that presented it) or on logout from the
// home; any other dismissal addressed to the tab bar itself only closes
// what it presents. Roots of other areas come from the screen registry;
// one that is missing leaves its tab empty. Thread: main.
#include "BXSuTabNav.h"
#include "UIButton.h"

#include <functional>
#include <memory>
#include <vector>

namespace zelo {

class BXSuTabBarVC : public UIViewController {
public:
  static constexpr int kTabCount = 5;

  BXSuTabBarVC();

  // Set only by the logout path; lets the tab bar close itself.
  bool isShouldDismiss = false;
  // Set by whoever opens the user centre (the helper button); runs on logout.
  std::function<void()> logoutBlock;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {}) override;
  // Keys go to the shown tab (Escape is its back button).
  bool escapePressed() override;
  bool returnPressed() override;
  bool shouldAutorotate() const override { return false; }
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return UIInterfaceOrientationMask::Portrait;
  }

  void addChildVcs();
  void addChildViewController(std::shared_ptr<UIViewController> controller, const std::string& title,
                              const std::string& image, const std::string& selectedImage);

  int selectedIndex() const { return m_selected; }
  void setSelectedIndex(int index);
  UIButton tabButton(int index) const;
  BXSuTabNav* tab(int index) const;
  UIView tabBar() const { return m_bar; }

  // The logout path of the home screen.
  void logout();
  // Creates a tab bar with the logout callback and presents it, animated,
  // full screen, from the controller (the top window's root).
  static std::shared_ptr<BXSuTabBarVC> presentFrom(UIViewController& from, std::function<void()> logoutBlock);
  // The account's session ended elsewhere (the game logged out): the shown
  // user centre closes with everything over it, running no logout of its own.
  static void closeShown();

private:
  void layoutTabs();
  void stackChanged();

  struct Tab {
    std::shared_ptr<BXSuTabNav> nav; // null: the tab's root is not built in
    UIButton button;
  };
  std::vector<Tab> m_tabs;
  UIView m_bar;
  UIView m_barLine;
  int m_selected = -1;
  bool m_barHidden = false;
};

} // namespace zelo
