/*
 * Holds the user centre's five tabs, each a button plus an optional navigation stack. viewDidLoad
 * builds the bar, then the tabs, then selects the first. setSelectedIndex swaps the stack's view
 * in the root; a change of tab or stack goes through stackChanged, which decides if the bar is
 * hidden, and on to layoutTabs, which places everything. Closing is held back by isShouldDismiss,
 * which logout and closeShown set first.
 */
#include "BXSuTabBarVC.h"

#include "BXScreenHost.h"
#include "BXScreenMetrics.h"
#include "BXScreenRegistry.h"
#include "BXSuUserVC.h"
#include "BXSuWebPageOpener.h"
#include "BXSuWebPages.h"
#include "JMAccountPlatform.h"
#include "QZVHelperBtn.h"
#include "UIImageView.h"

#include <gtk/gtk.h>

#include <ctime>

namespace zelo {

namespace {

const char* const kStoryboard = "BXSuTabBarVC";
const UIColor kTint = UIColor::colorWithHexString("#4988FD");
const UIColor kNormalTitle = UIColor::colorWithHexString("#999999");

// Held weakly, so remembering the bar for closeShown doesn't keep it alive.
std::weak_ptr<BXSuTabBarVC>& shownTabBar() {
  static std::weak_ptr<BXSuTabBarVC> shown;
  return shown;
}

} // namespace

BXSuTabBarVC::BXSuTabBarVC() { modalPresentationStyle = UIModalPresentationStyle::FullScreen; }

void BXSuTabBarVC::viewDidLoad() {
  shownTabBar() = weakSelf(this);
  UIView root = view();
  root.setBackgroundColor(UIColor::whiteColor());
  m_bar = UIView::create({0, root.height() - BXScreenMetrics::kBottomBarHeight, root.width(),
                          BXScreenMetrics::kBottomBarHeight});
  gtk_widget_set_name(m_bar.widget(), "tabBar");
  m_bar.setBackgroundColor(UIColor::whiteColor());
  m_barLine = UIImageView::create({0, 0, root.width(), 1},
                                  UIImage::imageWithColor(UIColor::colorWithRGBA(250 / 255.f, 250 / 255.f,
                                                                                 250 / 255.f, 1)));
  m_bar.addSubview(m_barLine);
  root.addSubview(m_bar);
  // The bar has to exist by now, as each tab puts its button in it, and the selection below
  // ignores an index that has no tab yet.
  addChildVcs();
  setSelectedIndex(0);
}

void BXSuTabBarVC::addChildVcs() {
  BXScreenRegistry& registry = BXScreenRegistry::shared();
  auto home = registry.instantiateAs<BXSuUserVC>(kStoryboard, "BXSuUserVC");
  if (home) {
    std::weak_ptr<BXSuTabBarVC> weak = weakSelf(this);
    // The tab bar keeps this screen through its tab, so a strong capture here could make the two
    // keep each other alive.
    home->logoutBlock = [weak] {
      if (auto self = weak.lock()) self->logout();
    };
  }
  addChildViewController(home, "我的", "bx_tabbar_one0", "bx_tabbar_one1");
  addChildViewController(registry.instantiate(kStoryboard, "BXSuWelfareVC"), "福利", "bx_tabbar_two0",
                         "bx_tabbar_two1");
  JMAccountPlatform* platform = BXScreenHost::shared().account();
  std::shared_ptr<UIViewController> task, service;
  if (platform) {
    // Both pages are made once, from the session as it is when the bar loads, and the task page
    // also from the time at that moment.
    BXSuWebPages::Page taskPage = BXSuWebPages::taskPage(platform->session(), std::time(nullptr));
    BXSuWebPages::Page servicePage = BXSuWebPages::customerService(platform->session());
    task = BXSuWebPageOpener::make({taskPage.name, taskPage.url, false, false});
    service = BXSuWebPageOpener::make({servicePage.name, servicePage.url, false, false});
  }
  // Without a platform this is null, and the tab is added all the same.
  addChildViewController(task, "任务", "bx_tabbar_three0", "bx_tabbar_three1");
  addChildViewController(registry.instantiate(kStoryboard, "BXSuStrategyVC"), "攻略", "bx_tabbar_four0",
                         "bx_tabbar_four1");
  addChildViewController(service, "客服", "bx_tabbar_five0", "bx_tabbar_five1");
}

void BXSuTabBarVC::addChildViewController(std::shared_ptr<UIViewController> controller, const std::string& title,
                                          const std::string& image, const std::string& selectedImage) {
  int index = static_cast<int>(m_tabs.size());
  Tab tab;
  // A tab without a controller still gets its button, so the other tabs keep their index and
  // width. Its nav stays null, which the methods below check for.
  if (controller) {
    tab.nav = std::make_shared<BXSuTabNav>(controller);
    tab.nav->attachTo(this);
    tab.nav->setOnStackChanged([this] { stackChanged(); });
  }
  tab.button = UIButton::create({}, title);
  gtk_widget_set_name(tab.button.widget(), ("tab" + std::to_string(index)).c_str());
  // The five tabs get tags 10 to 14 and widget names tab0 to tab4.
  tab.button.setTag(10 + index);
  tab.button.setImage(UIImage::sdkImageNamed(image), UIControlState::Normal);
  tab.button.setImage(UIImage::sdkImageNamed(selectedImage), UIControlState::Selected);
  tab.button.setTitleColor(kNormalTitle, UIControlState::Normal);
  tab.button.setTitleColor(kTint, UIControlState::Selected);
  tab.button.setFont(UIFont::systemFontOfSize(10));
  tab.button.addTarget([this, index] { setSelectedIndex(index); });
  m_bar.addSubview(tab.button);
  m_tabs.push_back(std::move(tab));
  // Each added tab narrows the others, so the whole bar is laid out again.
  layoutTabs();
}

void BXSuTabBarVC::setSelectedIndex(int index) {
  // Choosing the tab already shown stops here too, so its screen gets no second round of appear
  // calls.
  if (index < 0 || index >= static_cast<int>(m_tabs.size()) || index == m_selected) return;
  if (m_selected >= 0) {
    Tab& old = m_tabs[m_selected];
    old.button.setSelected(false);
    // The old stack is told and taken out of the root before the new one goes in, so their views
    // aren't in it together.
    if (old.nav) {
      old.nav->viewWillDisappear(false);
      old.nav->view().removeFromSuperview();
      old.nav->viewDidDisappear(false);
    }
  }
  m_selected = index;
  Tab& now = m_tabs[index];
  now.button.setSelected(true);
  if (now.nav) {
    view().addSubview(now.nav->view());
    now.nav->viewWillAppear(false);
    now.nav->viewDidAppear(false);
  }
  // The new tab's top screen may want the bar hidden or shown, and the view just added has no
  // place until layoutTabs sets its frame.
  stackChanged();
}

void BXSuTabBarVC::stackChanged() {
  BXSuTabNav* nav = tab(m_selected);
  UIViewController* top = nav ? nav->topViewController() : nullptr;
  // With no stack or no top screen the bar stays visible.
  m_barHidden = top && top->hidesBottomBarWhenPushed;
  layoutTabs();
}

void BXSuTabBarVC::viewDidLayoutSubviews() { layoutTabs(); }

void BXSuTabBarVC::layoutTabs() {
  // Tabs and stacks can ask for a layout early; this returns before view() is called on a screen
  // that isn't loaded.
  if (!isViewLoaded() || !m_bar) return;
  UIView root = view();
  double barHeight = BXScreenMetrics::kBottomBarHeight;
  m_bar.setFrame({0, root.height() - barHeight, root.width(), barHeight});
  m_bar.setHidden(m_barHidden);
  m_barLine.setWidth(root.width());
  // Five tabs on a root 375 wide get 75 each; with no tabs the division by zero is avoided.
  double width = m_tabs.empty() ? 0 : root.width() / static_cast<double>(m_tabs.size());
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    // The buttons start 1 down and are 1 shorter, which leaves the line at the bar's top edge
    // uncovered.
    m_tabs[i].button.setFrame({width * static_cast<double>(i), 1, width, barHeight - 1});
    m_tabs[i].button.layoutButtonWithEdgeInsetsStyle(BXButtonEdgeInsetsStyle::Top, 2);
  }
  // The page ends where the bar begins, or reaches the bottom edge when the bar is hidden.
  if (BXSuTabNav* nav = tab(m_selected))
    nav->placeIn({0, 0, root.width(), root.height() - (m_barHidden ? 0 : barHeight)});
  // A selected page is added to the root after the bar and would otherwise lie above it.
  root.bringSubviewToFront(m_bar);
}

UIButton BXSuTabBarVC::tabButton(int index) const {
  return index >= 0 && index < static_cast<int>(m_tabs.size()) ? m_tabs[index].button : UIButton();
}

// Null stands both for an index out of range and for a tab without a stack, so callers need one
// check.
BXSuTabNav* BXSuTabBarVC::tab(int index) const {
  return index >= 0 && index < static_cast<int>(m_tabs.size()) ? m_tabs[index].nav.get() : nullptr;
}

void BXSuTabBarVC::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  // With nothing presented over the bar and the flag unset, the call is dropped and its completion
  // doesn't run.
  if (!presentedViewController() && !isShouldDismiss) return;
  UIViewController::dismissViewControllerAnimated(animated, std::move(completion));
}

void BXSuTabBarVC::logout() {
  // Set ahead of the dismiss at the end, which the check in the override could otherwise drop.
  isShouldDismiss = true;
  // Opened by the helper button before its opener was set: its own logout.
  if (logoutBlock) logoutBlock();
  else if (QZVHelperBtn* button = QZVHelperBtn::shared()) button->logoutFromUserCentre();
  dismissViewControllerAnimated(true);
}

std::shared_ptr<BXSuTabBarVC> BXSuTabBarVC::presentFrom(UIViewController& from, std::function<void()> logoutBlock) {
  auto tabBar = std::make_shared<BXSuTabBarVC>();
  // Set before presenting, so the handler is in place by the time the screen can be used.
  tabBar->logoutBlock = std::move(logoutBlock);
  tabBar->modalPresentationStyle = UIModalPresentationStyle::FullScreen;
  from.presentViewController(tabBar, true);
  return tabBar;
}

void BXSuTabBarVC::closeShown() {
  std::shared_ptr<BXSuTabBarVC> shown = shownTabBar().lock();
  if (!shown) return;
  // Forgotten before the closing starts, so a call made during it finds nothing to close.
  shownTabBar().reset();
  // The dismiss calls below name the base class and so bypass the override's check; the flag lets
  // through any that come by way of the override.
  shown->isShouldDismiss = true;
  // What it presents goes first, then the tab bar itself.
  if (shown->presentedViewController()) shown->UIViewController::dismissViewControllerAnimated(false);
  // Tested afresh, since the bar may have no presenter left after the step before.
  if (shown->presentingViewController()) shown->UIViewController::dismissViewControllerAnimated(false);
}

// Key presses go to the selected tab's stack alone, and the answer is false when it has none.
bool BXSuTabBarVC::escapePressed() {
  BXSuTabNav* shown = tab(m_selected);
  return shown && shown->escapePressed();
}

bool BXSuTabBarVC::returnPressed() {
  BXSuTabNav* shown = tab(m_selected);
  return shown && shown->returnPressed();
}

} // namespace zelo
